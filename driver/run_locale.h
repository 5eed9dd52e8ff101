// The run's locale: set from the environment the first time something reads
// it, for the categories the driver reads (character classes, case and
// multibyte lengths; the order and classes of file-name patterns; the
// messages' locale). A run that reads none never loads one. Includes no
// other driver header.
#pragma once

// The locale of the environment for the categories the driver reads, "C"
// for the rest; when the environment names different locales for different
// categories, every category from the environment.
void setLocaleFromEnvironment();

// Before anything that reads the locale: sets it, once per run.
void useLocale();

// Character classes of one byte: an ASCII byte is classed the same in every
// locale, any other one by the run's locale.
bool localeSpaceByte(unsigned char c);
bool localeAlnumByte(unsigned char c);
inline bool isSpaceByte(unsigned char c) {
  return c < 0x80 ? c == ' ' || (c >= '\t' && c <= '\r') : localeSpaceByte(c);
}
inline bool isAlnumByte(unsigned char c) {
  if (c >= 0x80) return localeAlnumByte(c);
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Case of one byte, in the run's locale (which may map even ASCII letters
// its own way).
char lowerByte(unsigned char c);
char upperByte(unsigned char c);
