// exit_codes.h — the process exit codes the framework gives (DXUTGetExitCode).
//
// They live beside the switches because -help lists what ends a run with each; the
// framework's state and main loop set them.
#pragma once

enum FrameworkExitCode {
  kExitSuccess = 0,
  kExitFailure = 1,               // a window, device or capture could not be made or kept
  kExitNoUsableDevice = 2,        // no back-buffer format or setting was accepted
  kExitDeviceCallbackFailed = 3,  // the device-created or device-reset callback failed
  kExitStoppedEarly = 4,          // a capture stopped before its end; the file holds what was rendered
  // A bad value of one of our own switches: 2, as usage errors conventionally are. It
  // shares the number with kExitNoUsableDevice; a refused run ends before any device.
  kExitBadSwitch = 2
};
