// The C++ part of the multi-file sample.
#include <string>

extern "C" const char* sample_greeting() {
  static const std::string greeting = std::string("hello from ") + "zqc";
  return greeting.c_str();
}
