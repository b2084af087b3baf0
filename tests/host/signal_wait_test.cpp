#include "host/live/signal_wait.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "host/live/stop_signal.h"

namespace {

using host::live::wait_for;
using host::live::Waited;

// The stop signal's record lasts for the process, so each case runs in a child; a wait
// that misses the signal would block for ever, and the alarm ends it as a failure.
void in_child(void (*body)()) {
  alarm(10);
  host::install_stop_signals();
  body();
  std::exit(0);
}

void expect_or_fail(bool holds) {
  if (!holds) std::exit(1);
}

TEST(SignalWait, ASignalHandledBeforeTheWaitEndsItAtOnce) {
  // The signal comes between the caller's look at stop_signal() and the wait.
  EXPECT_EXIT(in_child([] {
                raise(SIGTERM);
                pollfd none[1];
                expect_or_fail(wait_for({none, 0}, -1) == Waited::signaled);
              }),
              testing::ExitedWithCode(0), "");
}

TEST(SignalWait, ASignalDuringTheWaitEndsIt) {
  EXPECT_EXIT(in_child([] {
                std::thread sender([] {
                  // This thread takes no stop signal, so the waiting one gets it.
                  sigset_t stops;
                  sigemptyset(&stops);
                  sigaddset(&stops, SIGHUP);
                  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
                  kill(getpid(), SIGHUP);
                });
                int ends[2];
                expect_or_fail(pipe(ends) == 0);
                pollfd quiet{ends[0], POLLIN, 0};
                const Waited waited = wait_for({&quiet, 1}, -1);
                sender.join();
                expect_or_fail(waited == Waited::signaled && host::stop_signal() == SIGHUP);
              }),
              testing::ExitedWithCode(0), "");
}

TEST(SignalWait, ASignalHeldWhileBlockedComesThroughInTheWait) {
  EXPECT_EXIT(in_child([] {
                host::live::block_stop_signals();
                raise(SIGINT);
                expect_or_fail(host::stop_signal() == 0);
                pollfd none[1];
                expect_or_fail(wait_for({none, 0}, -1) == Waited::signaled);
                expect_or_fail(host::stop_signal() == SIGINT);
                // Blocked again after the wait.
                sigset_t now;
                pthread_sigmask(SIG_SETMASK, nullptr, &now);
                expect_or_fail(sigismember(&now, SIGINT) == 1);
              }),
              testing::ExitedWithCode(0), "");
}

TEST(SignalWait, ReadyDescriptorsAndTimeouts) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pollfd read_end{ends[0], POLLIN, 0};
  EXPECT_EQ(wait_for({&read_end, 1}, 20), Waited::timeout);
  EXPECT_EQ(wait_for({&read_end, 1}, 0), Waited::timeout);
  ASSERT_EQ(write(ends[1], "x", 1), 1);
  EXPECT_EQ(wait_for({&read_end, 1}, -1), Waited::ready);
  EXPECT_NE(read_end.revents & POLLIN, 0);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
