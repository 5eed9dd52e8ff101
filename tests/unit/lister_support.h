// Running the listing client against the stand-in lister: a short directory
// of the test's own for its sockets (a socket path holds at most 107 bytes),
// its record log, and the check that it left no process and no semaphore set.
#pragma once
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

class ListerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zql.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    setenv("STANDIN_LISTER_DIR", directory_.c_str(), 1);
    setenv("STANDIN_LISTER_LOG", logPath().c_str(), 1);
    unsetenv("STANDIN_LISTER_MODE");
    // The lister and its janitor come back to the test when their parent ends.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }

  void TearDown() override {
    EXPECT_TRUE(everyProcessEnded()) << "a lister process was left behind";
    EXPECT_TRUE(everySetRemoved()) << "a semaphore set was left behind";
    EXPECT_EQ(socketsLeft(), 0) << "a socket file was left behind";
    unsetenv("STANDIN_LISTER_DIR");
    unsetenv("STANDIN_LISTER_LOG");
    unsetenv("STANDIN_LISTER_MODE");
    std::string command = "rm -rf " + directory_;
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  static std::string lister() { return std::string(ZQ_TEST_STAND_INS) + "/zqclist"; }
  std::string logPath() const { return directory_ + "/log"; }
  std::string path(const char* name) const { return directory_ + "/" + name; }

  // The stand-in's log without the lines that change from run to run.
  std::vector<std::string> records() const {
    std::vector<std::string> lines;
    std::ifstream log(logPath());
    for (std::string line; std::getline(log, line);)
      if (line.compare(0, 4, "pid ") != 0 && line.compare(0, 4, "set ") != 0 &&
          line.compare(0, 6, "hello ") != 0)
        lines.push_back(line);
    return lines;
  }

  std::vector<std::string> logLinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::ifstream log(logPath());
    for (std::string line; std::getline(log, line);)
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
    return lines;
  }

  // Runs `body` as the driver would, in a child of its own, with standard
  // error going to a file; returns the child's status.
  int runAsDriver(const std::function<int()>& body) {
    std::string errors = path("stderr");
    return runInChild([&] {
      alarm(20);
      // The runner may hand its tests interrupts blocked; a driver starts without.
      sigset_t interrupts;
      sigemptyset(&interrupts);
      for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT}) sigaddset(&interrupts, signalNumber);
      sigprocmask(SIG_UNBLOCK, &interrupts, nullptr);
      if (!std::freopen(errors.c_str(), "w", stderr)) return 99;
      // A forked child ends with _exit: nothing may wait in a buffer.
      std::setvbuf(stderr, nullptr, _IONBF, 0);
      int status = body();
      std::fflush(stderr);
      return status;
    });
  }

  std::string driverErrors() const {
    std::ifstream file(path("stderr"));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

 private:
  // Every orphan of the run (lister, janitor) reaped within a few seconds.
  static bool everyProcessEnded() {
    for (int tries = 0; tries < 100; ++tries) {
      pid_t ended;
      while ((ended = waitpid(-1, nullptr, WNOHANG)) > 0) {
      }
      if (ended < 0) return true;
      usleep(50 * 1000);
    }
    return false;
  }

  int socketsLeft() const {
    int sockets = 0;
    DIR* listing = opendir(directory_.c_str());
    if (listing == nullptr) return 0;
    while (struct dirent* entry = readdir(listing)) {
      struct stat info;
      if (lstat((directory_ + "/" + entry->d_name).c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) ++sockets;
    }
    closedir(listing);
    return sockets;
  }

  bool everySetRemoved() const {
    for (const std::string& set : logLinesStartingWith("set ")) {
      struct semid_ds info;
      if (semctl(std::atoi(set.c_str()), 0, IPC_STAT, &info) == 0) return false;
    }
    return true;
  }

  std::string directory_;
};
