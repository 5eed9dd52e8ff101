// Helpers shared by the unit tests.
#pragma once
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <functional>

// Runs `body` in a child whose process-wide state dies with it; its result is
// the exit status (_exit skips the at-exit work of the test binary), or 128
// plus the signal that ended it.
inline int runInChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
