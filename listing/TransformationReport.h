// The transformation report: the one report kind that the driver creates,
// with one remote-call stub per function of the lister's report interface.
#pragma once
#include <cstdint>
#include "ListingBase.h"

namespace VelmorCompilers { namespace Listers {

// Gives callers typed functions for a transformation report over a lister connection. A report is
// built on a ListerConnection, and the remoteCall functions then cover the interface by number,
// with sendCommandLine and sendStylesheet as the named ones. The parameter types document the kind
// of each argument, so a signature here has to stay in step with what the lister expects for that
// number. Functions that return unsigned hand back a word; the void ones give the caller no
// result.
class TransformationReport : public ListingBase {
 public:
  // Creates the report in the lister; throws Socket::SocketError* as
  // ListerConnection::createReport does. The text is neither sent nor kept.
  TransformationReport(ListerConnection* lister, unsigned flags, const char* outputFile);
  TransformationReport(ListerConnection* lister, unsigned flags, const char* outputFile, const char* text);
  // Explicit, so a bare ListerConnection pointer never turns into a report by implicit conversion.
  explicit TransformationReport(ListerConnection* lister);
  // With two arguments the second one is the text, not the output file; an output file can be
  // given only together with flags.
  TransformationReport(ListerConnection* lister, const char* text);
  // Adds no clean-up of its own. As an override it also runs when the report is deleted through a
  // ListingBase pointer.
  ~TransformationReport() override = default;

  void sendCommandLine(const char* commandLine);
  void sendStylesheet(const char* stylesheet, const char* language);

  // The rest of the interface: words (kind 7) as unsigned, 32-bit words of
  // kind 6 as int, 64-bit integers as std::int64_t, texts as const char*.
  void remoteCall0(int p1, const char* p2, const char* p3, const char* p4);
  unsigned remoteCall1(const char* p1);
  unsigned remoteCall2(unsigned p1, unsigned p2, unsigned p3);
  // Takes the same parameters as remoteCall4, so the compiler cannot notice a mix-up; only the
  // number tells them apart.
  void remoteCall3(unsigned p1, unsigned p2, const char* p3);
  void remoteCall4(unsigned p1, unsigned p2, const char* p3);
  unsigned remoteCall5(const char* p1);
  unsigned remoteCall6(unsigned p1, unsigned p2, unsigned p3, const char* p4);
  unsigned remoteCall7(unsigned p1, unsigned p2, unsigned p3, const char* p4, unsigned p5);
  unsigned remoteCall8(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, unsigned p6,
                       unsigned p7, unsigned p8, std::int64_t p9, std::int64_t p10);
  void remoteCall9(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5);
  void remoteCall10(unsigned p1, unsigned p2, unsigned p3);
  void remoteCall11(unsigned id, const char* text);
  // p4 is a kind 6 word, the three before it kind 7. The compiler converts between int and
  // unsigned silently, so arguments in the wrong order still build.
  unsigned remoteCall12(unsigned p1, unsigned p2, unsigned p3, int p4);
  unsigned remoteCall13(unsigned p1, unsigned p2, unsigned p3);
  void remoteCall14(unsigned p1, unsigned p2);
  unsigned remoteCall15(unsigned p1, unsigned p2, unsigned p3, unsigned p4, int p5, int p6);
  unsigned remoteCall16(const char* p1);
  unsigned remoteCall17(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, unsigned p6,
                        unsigned p7, unsigned p8, std::int64_t p9, std::int64_t p10);
  void remoteCall18(unsigned p1, unsigned p2);
  void remoteCall19(unsigned p1, const char* p2);
  void remoteCall20(unsigned p1, unsigned p2, unsigned p3);
  void remoteCall21(const char* p1);
  unsigned remoteCall22(unsigned p1, const char* p2, unsigned p3, unsigned p4, const char* p5, unsigned p6,
                        int p7);
  unsigned remoteCall23(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6, int p7);
  // The numbers are not contiguous: 23 is followed by 26, and 30 by 32. Do not renumber to close
  // the gaps.
  unsigned remoteCall26(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6);
  unsigned remoteCall27(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6);
  unsigned remoteCall28(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6);
  unsigned remoteCall29(unsigned p1, const char* p2, unsigned p3, unsigned p4, int p5);
  unsigned remoteCall30(unsigned p1, unsigned p2, unsigned p3, const char* p4, unsigned p5, unsigned p6,
                        unsigned p7, int p8);
  unsigned remoteCall32(unsigned p1, const char* p2, unsigned p3, unsigned p4, const char* p5,
                        const char* p6, int p7);
  void remoteCall33(unsigned id, const char* text);
  unsigned remoteCall34(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6);
};

}}
