// Pieces of the listing text of the options: the case modes, the keyword
// as typed or as composed, and the punctuation of each syntax.
#pragma once
#include <string>
#include <vector>
#include "CLPContext.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Modes 0 and 2 write upper case, 1 and 3 lower case; in modes 0 and 1 a
// typed spelling stands for the composed text. Above 3 acts as 2.
inline bool lowerCaseMode(unsigned mode) { return mode == 1 || mode == 3; }

const char kNotSpecifiedMark[] = "*";

std::string formatKeyword(unsigned mode, const std::string& spelling, const std::string& text);

// "no" before the keyword of a false option, in the case of the mode.
const char kNegativePrefix[] = "no";
inline const char* negativePrefix(unsigned mode) { return lowerCaseMode(mode) ? kNegativePrefix : "NO"; }
inline const char* listOpener(SyntaxType syntax) { return syntax == PlainWordSyntax ? "(" : "="; }
inline const char* listJoiner(SyntaxType syntax) { return syntax == PlainWordSyntax ? "," : ":"; }

// name, then value after "=" (syntax 2: in brackets); the value alone when
// there is no name.
std::string joinNameAndValue(const std::string& prefix, const std::string& name, const std::string& value,
                             SyntaxType syntax);

// Appends each non-empty part after the opener, then the joiner; syntax 2
// closes what it opened.
void appendListParts(std::string& out, const std::vector<std::string>& parts, SyntaxType syntax);

// The path text of an option from the names of its enclosing options.
std::string buildOptionPath(unsigned mode, SyntaxType syntax, const std::string& keyword,
                            const std::vector<std::string>& names);

}}}
