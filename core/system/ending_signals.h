#pragma once

namespace velkaron {

// SIGINT, SIGTERM and SIGHUP: the signals that end a program at a user's
// or the session's word (on Windows: Ctrl+C, Ctrl+Break, a closed console,
// the end of the session). The signals are the system's (os_posix.cpp,
// os_windows.cpp); the list of temporary files is here.

// From now on an ending signal removes the temporary files being written
// and then ends the program as the signal would have (its status is 128 +
// the signal to a shell).
void RemoveTemporariesOnEndingSignals();

// Holds ending signals back while alive; one that comes meanwhile takes
// effect when the last hold ends. Steps that must not be cut in half (a
// file placed, its source deleted and reported) run under a hold.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// A temporary file that an ending signal removes until it is forgotten:
// note it right after making it and forget it once it has its name or is
// removed, both under a hold. Answers a slot for ForgetTemporary, or -1
// when every slot is busy (the file is then not looked after).
int NoteTemporary(const char* path);
void ForgetTemporary(int slot);

// Calls remove with each temporary file noted now; safe in a signal
// handler (no lock, no allocation).
void ForEachNotedTemporary(void (*remove)(const char* path));

}  // namespace velkaron
