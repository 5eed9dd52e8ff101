/* What the driver's real compile cannot do without, and nothing more: makes
   four temporaries in TMPDIR and removes them, and starts two steps of a
   trivial program with posix_spawn, waiting for each. Linked as the driver
   is; its own CPU time is the limit row of real_compile_bench. Given the
   step's arguments, the same with a real step, whose run leaves the caches
   cold for what the program does after it.

     limit_program STEP-PROGRAM [ARGUMENT...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

enum { kTemporaries = 4, kSteps = 2 };

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s STEP-PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const char* directory = getenv("TMPDIR");
  if (directory == NULL || *directory == '\0') directory = "/tmp";
  char names[kTemporaries][4096];
  int fds[kTemporaries];
  for (int i = 0; i < kTemporaries; ++i) {
    snprintf(names[i], sizeof names[i], "%s/zqlimit%dXXXXXX", directory, i);
    fds[i] = mkostemp(names[i], O_CLOEXEC);
    if (fds[i] < 0) {
      perror(names[i]);
      return 1;
    }
  }
  for (int i = 0; i < kSteps; ++i) {
    pid_t pid;
    int status;
    if (posix_spawn(&pid, argv[1], NULL, NULL, argv + 1, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "%s: the step %s did not succeed\n", argv[0], argv[1]);
      return 1;
    }
  }
  for (int i = 0; i < kTemporaries; ++i) {
    close(fds[i]);
    unlink(names[i]);
  }
  return 0;
}
