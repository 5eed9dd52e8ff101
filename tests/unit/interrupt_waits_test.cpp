// The waits that let interrupts in: streams on descriptors that can block,
// deadlines, and an interrupt in a wait of the exit routine.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interrupt_waits.h"
#include "run_step.h"
#include "test_support.h"

TEST(InterruptWaits, AStreamOnAPipeReadsItsLinesAndAWaitEndsAtItsDeadline) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "one\ntwo", 7), 7);
  close(fds[1]);
  FILE* stream = readingStream(fds[0]);
  ASSERT_NE(stream, nullptr);
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
  EXPECT_STREQ(line, "one\n");
  ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
  EXPECT_STREQ(line, "two");
  EXPECT_EQ(std::fgets(line, sizeof line, stream), nullptr);
  std::fclose(stream);

  ASSERT_EQ(pipe(fds), 0);
  timespec now = deadlineAfter(0);
  EXPECT_FALSE(waitReadable(fds[0], &now));
  EXPECT_EQ(errno, ETIMEDOUT);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_TRUE(waitReadable(fds[0], nullptr));
  close(fds[0]);
  close(fds[1]);
}

// The exit routine runs once: there an interrupt only ends the wait it came in.
TEST(InterruptWaits, AnInterruptInAWaitOfTheExitRoutineEndsThatWait) {
  int status = runInChild([] {
    holdInterruptSignals();
    installInterruptHandler(SIGINT);
    exitRoutineRunning = 1;
    int fds[2];
    if (pipe(fds) != 0) return 1;
    pid_t parent = getpid();
    if (fork() == 0) {
      usleep(50 * 1000);
      kill(parent, SIGINT);
      _exit(0);
    }
    if (waitReadable(fds[0], nullptr) || errno != EINTR) return 2;
    return exitWaitInterrupted == 1 && interruptSignal == SIGINT ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
}
