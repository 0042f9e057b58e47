// The shared library of game and engine needs one object of its own.
namespace treadline
{
int GameLibraryAnchor = 0;
}
