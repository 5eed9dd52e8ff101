/*
 * Prints one greeting line and returns 0 to the system.
 */
#include <stdio.h>

int main(void) {
  printf("hello from zqc\n");
  return 0;
}
