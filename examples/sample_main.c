/* The multi-file sample: main in C, a greeting from C++, a number from assembler. */
#include <stdio.h>

const char* sample_greeting(void);
int sample_answer(void);

int main(void) {
  printf("%s: the answer is %d, in a %d-bit program\n", sample_greeting(), sample_answer(),
         (int)(8 * sizeof(void*)));
  return 0;
}
