// Anchor so the game library always has at least one object file.
namespace treadline
{
int GameLibraryAnchor = 0;
}
