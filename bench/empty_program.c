/* Does nothing: its own CPU time is what starting and ending any program
   linked as the driver is costs on this machine. */
int main(void) { return 0; }
