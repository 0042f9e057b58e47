#pragma once
// The game's own commands of the automation script, for what the engine's runner cannot see:
//   expect-event NAME     an analytics event of that name was sent since the game started
//   expect-log TEXT       a log line containing TEXT was written since the game started
//   set-pref KEY VALUE    writes the saved value (whole number: int; with a ".": float; else text)
//                         and commits it
//   expect-pref KEY VALUE the saved value is VALUE (read as the same kind; floats within 1e-4)
// Registered by the executable before it parses a script; the log is recorded from then on.
namespace treadline
{
void RegisterScriptCommands();
// Drops the commands and the log record (tests).
void UnregisterScriptCommands();
} // namespace treadline
