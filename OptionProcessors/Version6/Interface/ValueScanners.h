// Small conversions of option values: hexadecimal text, and the backslashes
// that protect the framework's delimiter characters inside a value.
#pragma once
#include <cstdint>
#include <string>

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// The last eight characters count; a character that is no hexadecimal digit
// counts 0 but keeps its place.
std::uint32_t hexStringToUnsigned(const char* text);

// A backslash before each blank, comma and colon.
std::string escapeDelimiters(const std::string& text);
// Removes the backslash before an escaped blank, comma or colon.
std::string unescapeDelimiters(const std::string& text);

}}}
