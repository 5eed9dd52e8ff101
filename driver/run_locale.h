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
// Case of one byte, in the run's locale, which may map even an ASCII letter
// its own way (a Turkish one maps "I" to a dotless i). A locale maps letters
// only: any other ASCII byte, and a letter of the case asked for, stays.
char localeLowerByte(unsigned char c);
char localeUpperByte(unsigned char c);
inline char lowerByte(unsigned char c) {
  return c >= 0x80 || (c >= 'A' && c <= 'Z') ? localeLowerByte(c) : static_cast<char>(c);
}
inline char upperByte(unsigned char c) {
  return c >= 0x80 || (c >= 'a' && c <= 'z') ? localeUpperByte(c) : static_cast<char>(c);
}
