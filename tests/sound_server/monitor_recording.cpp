/*
 * Runs parec as a child process and turns the raw sound it writes to a pipe into samples, with a
 * clock reading for each piece. The constructor forks the child and starts the thread that runs
 * Read, which appends under the mutex the queries also take. Stop ends both and fetches the sink's
 * block length; until then RecordedSecondAt subtracts a block of 0.
 */
#include "monitor_recording.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "music_match.h"

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

MonitorRecording::MonitorRecording(const SoundServer& server) : server_(server) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    problem_ = "no pipe for parec";
    return;
  }
  const std::string address = server.Address();
  const std::string device = std::string(kNullSink) + ".monitor";
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    setenv("PULSE_SERVER", address.c_str(), 1);
    execlp("parec", "parec", "-d", device.c_str(), "--raw", "--format=s16le", "--rate=48000", "--channels=2",
           "--latency-msec=2", nullptr);
    // Reached only when exec fails; _exit keeps the child from running the parent's exit handlers.
    _exit(127);
  }
  // With the parent's write end left open, read would never see the end of the pipe and Stop would
  // hang in join.
  close(pipeFds[1]);
  reader_ = std::thread([this, fd = pipeFds[0]] { Read(fd); });
}

MonitorRecording::~MonitorRecording() {
  Stop();
}

void MonitorRecording::Read(int fd) {
  char buffer[4096];
  std::vector<char> pending;
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    const double now = MonotonicSeconds();
    std::lock_guard<std::mutex> lock(mutex_);
    pending.insert(pending.end(), buffer, buffer + got);
    // A stereo frame is 4 bytes: of 4094 pending, 4092 become 2046 values and 2 wait for the next
    // read.
    const size_t whole = pending.size() / 4 * 4;
    const size_t first = interleaved_.size();
    interleaved_.resize(first + whole / 2);
    std::memcpy(interleaved_.data() + first, pending.data(), whole);
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(whole));
    const double recorded = static_cast<double>(interleaved_.size() / 2) / kMatchRate;
    arrivals_.push_back({recorded, now - recorded});
  }
  close(fd);
}

void MonitorRecording::Stop() {
  if (pid_ <= 0) return;
  // Asked while parec still runs, because its small latency request holds the block at this size.
  const double block = server_.SinkBlockSeconds();
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // Joined before the mutex is taken, since Read needs it to store the last pieces.
  if (reader_.joinable()) reader_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  if (interleaved_.empty()) problem_ = "parec recorded nothing from the null sink's monitor";
  if (block < 0) problem_ = "pactl did not tell the null sink's configured latency";
  block_ = std::max(0.0, block);
}

std::vector<float> MonitorRecording::Samples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return MonoOf(interleaved_);
}

double MonitorRecording::LastArrival() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return arrivals_.empty() ? 0.0 : arrivals_.back().recorded + arrivals_.back().lateness;
}

// The sink's clock runs a little apart from the machine's (about 0.2 ms a second here: 11 ms
// over a minute), so no one start serves a whole run: the soonest pieces are taken within a
// few seconds of the moment asked.
double MonitorRecording::RecordedSecondAt(double monotonic) const {
  constexpr double kAround = 2.5;  // seconds of recording each side
  std::lock_guard<std::mutex> lock(mutex_);
  if (arrivals_.empty()) return 0.0;
  const auto soonestNear = [this](double recorded) {
    // The search relies on arrivals_ being ordered by recorded, which grows with each append.
    auto from = std::lower_bound(arrivals_.begin(), arrivals_.end(), recorded - kAround,
                                 [](const Arrival& arrival, double second) { return arrival.recorded < second; });
    if (from == arrivals_.end()) from = std::prev(arrivals_.end());
    double soonest = from->lateness;
    for (auto it = from; it != arrivals_.end() && it->recorded <= recorded + kAround; ++it)
      soonest = std::min(soonest, it->lateness);
    return soonest;
  };
  // The lateness moves slowly, so a few rounds from the first piece's settle it.
  double recorded = monotonic - arrivals_.front().lateness;
  // With a first lateness of 500.2, moment 560.2 starts at 60.0; a soonest lateness of 500.211
  // near there moves it to 59.989.
  for (int round = 0; round < 3; ++round) recorded = monotonic - soonestNear(recorded);
  return recorded - block_;
}
