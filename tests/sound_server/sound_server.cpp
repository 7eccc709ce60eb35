/*
 * Runs a private PulseAudio daemon as a child process and talks to it through `pactl`. The
 * constructor forks the daemon, then polls until it answers or dies; a failure is kept as text in
 * problem_ rather than thrown, so a caller reads that first. pid_ and folder_ carry the state: the
 * other methods signal the one and build the socket address from the other, and the destructor
 * uses both.
 */
#include "sound_server.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "deadline.h"

namespace fs = std::filesystem;

namespace {

constexpr double kAnswerSeconds = 10;
// pactl waits without end for a server that took its connection and never answers.
constexpr double kPactlSeconds = 10;

// Whole seconds for `timeout`, rounded to the nearest: a scale of 1 gives "10".
std::string PactlLimit() {
  return std::to_string(int(kPactlSeconds * TestTimeScale() + 0.5));
}

void Wait(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

SoundServer::SoundServer() {
  char name[] = "/tmp/quellbright-pulse-XXXXXX";
  if (!mkdtemp(name)) {
    problem_ = "no folder for the sound server";
    return;
  }
  folder_ = name;
  const std::string sink = std::string("module-null-sink sink_name=") + kNullSink + " rate=48000 channels=2";
  const std::string socket = "module-native-protocol-unix auth-anonymous=1 socket=" + (folder_ / "native").string();
  const std::string log = (folder_ / "log").string();
  pid_ = fork();
  if (pid_ == 0) {
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    setenv("HOME", folder_.c_str(), 1);
    freopen(log.c_str(), "w", stderr);
    freopen("/dev/null", "w", stdout);
    execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
           "--disallow-exit", "--log-target=stderr", "-L", sink.c_str(), "-L", socket.c_str(), nullptr);
    // Reached only when execlp fails; the parent's polling then finds the child ended.
    _exit(127);
  }
  const std::string ask = "PULSE_SERVER=" + Address() + " timeout " + PactlLimit() + " pactl info >/dev/null 2>&1";
  const Deadline answered("pulseaudio to answer pactl", kAnswerSeconds);
  bool ended = false;
  const bool ready = answered.Until(
      [&] {
        if (std::system(ask.c_str()) == 0) return true;
        int status = 0;
        // WNOHANG gives 0 while the daemon still runs, so only a dead one ends the wait early.
        ended = waitpid(pid_, &status, WNOHANG) == pid_;
        return ended;
      },
      0.1);
  if (ended) {
    // The child is already reaped, so the destructor must not signal a pid that may be reused.
    pid_ = -1;
    problem_ = "pulseaudio ended at once (is it installed? scripts/install-deps.sh installs it; its log: " + log + ")";
  } else if (!ready) {
    problem_ = answered.Missed() + " (its log: " + log + ")";
  }
}

SoundServer::~SoundServer() {
  if (pid_ > 0) {
    // A stopped process acts on SIGTERM only once continued; without this the waitpid below could
    // block.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // After a problem the folder stays, since the message points to the log in it.
  if (!folder_.empty() && problem_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::vector<EnvironmentChange> SoundServer::ClientEnvironment() const {
  return {{"PULSE_SERVER", Address()}, {"SDL_AUDIODRIVER", "pulseaudio"}};
}

void SoundServer::Stall(double seconds) const {
  kill(pid_, SIGSTOP);
  Wait(seconds);
  kill(pid_, SIGCONT);
}

double SoundServer::SinkBlockSeconds() const {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const std::string address = Address();
  const std::string limit = PactlLimit();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    freopen("/dev/null", "w", stderr);
    setenv("PULSE_SERVER", address.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    execlp("timeout", "timeout", limit.c_str(), "pactl", "list", "sinks", nullptr);
    _exit(127);
  }
  // While the parent holds a write end, read never reports the end of the output.
  close(pipeFds[1]);
  std::string listing;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    listing.append(buffer, static_cast<size_t>(got));
  close(pipeFds[0]);
  waitpid(pid, nullptr, 0);
  // "\tLatency: 2693 usec, configured 5333 usec" (the server has the one sink)
  const size_t at = listing.find("configured ");
  if (at == std::string::npos) return -1;
  // 11 is the length of "configured "; atof stops after the digits, so 5333 usec gives 0.005333.
  return std::atof(listing.c_str() + at + 11) / 1e6;
}
