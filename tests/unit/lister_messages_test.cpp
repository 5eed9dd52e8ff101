// The semaphore and socket wrappers and the records of the lister protocol,
// read back byte by byte from the other end of a socket pair.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ListerMessages.h"
#include "RequestGuard.h"
#include "Semaphore.h"
#include "interrupt_waits.h"
#include "Socket.h"

using VelmorCompilers::Listers::ArgumentMessage::blockSize;
using VelmorCompilers::Semaphores::Semaphore;
using VelmorCompilers::Sockets::Socket;
namespace Listers = VelmorCompilers::Listers;

namespace {

// Both ends of a connected pair, and the bytes that reached the far end.
class RecordPair {
 public:
  // Connects the two ends. near_ is on the heap because its descriptor exists only once socketpair
  // has run. The object owns both ends until its destructor, so it must not be copied.
  RecordPair() {
    int fds[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
    near_ = new Socket(fds[0]);
    far_ = fds[1];
  }
  ~RecordPair() {
    delete near_;
    close(far_);
  }
  Socket& near() { return *near_; }
  int far() const { return far_; }
  // Takes whatever is queued at the far end in one read, so records sent since the last call come
  // back joined, up to 4096 bytes. With nothing queued, at end of file or on an error the result
  // is empty.
  std::vector<unsigned char> sent() {
    std::vector<unsigned char> bytes(4096);
    // Without MSG_DONTWAIT, a request that sent nothing would hang the test here instead of
    // failing a size check.
    ssize_t count = recv(far_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return bytes;
  }

 private:
  Socket* near_;
  int far_;
};

// Reads four bytes in the host's byte order. Copying them allows any offset, such as 101 in the
// arguments test, which is not a multiple of four. The caller checks beforehand that offset + 4
// lies inside the bytes.
std::uint32_t word(const std::vector<unsigned char>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// Stops at the first NUL, so it also proves that the text is terminated; bytes behind the NUL go
// unseen.
std::string text(const std::vector<unsigned char>& bytes, std::size_t offset) {
  return reinterpret_cast<const char*>(bytes.data() + offset);
}

// Holds a variable in the environment for one scope. The destructor unsets it and does not bring
// back an earlier value. The name is kept as a pointer, so it must outlive the object.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~EnvironmentSetting() { unsetenv(name_); }

 private:
  const char* name_;
};

}  // namespace

TEST(ListerMessagesTest, FixedRequestsHaveTheirSizeTypeAndFields) {
  RecordPair pair;
  struct Case {
    const char* name;
    void (*send)(Socket&);
    std::size_t size;
    std::uint32_t type;
    // Offset in the record and the value expected there, beyond the size at 0 and the type at 4.
    // For "call", send(24, 3) must put 24 at offset 8 and 3 at offset 12.
    std::vector<std::pair<std::size_t, std::uint32_t>> words;
  };
  const Case cases[] = {
      {"disconnect", [](Socket& s) { Listers::DisconnectRequest(s).send(); }, 8, 3, {}},
      {"close", [](Socket& s) { Listers::CloseReportRequest(s).send(); }, 8, 1, {}},
      {"call", [](Socket& s) { Listers::CallHeader(s).send(24, 3); }, 16, 2, {{8, 24}, {12, 3}}},
      {"lookup", [](Socket& s) { Listers::LookupHeader(s).send(8, 2); }, 16, 5, {{8, 8}, {12, 2}}},
      {"base id", [](Socket& s) { Listers::BaseIdRequest(s).send(17); }, 12, 4, {{8, 17}}},
      {"listing format", [](Socket& s) { Listers::ListingFormatRequest(s).send(); }, 8, 7, {}},
  };
  for (const Case& c : cases) {
    c.send(pair.near());
    // Drains the pair before the next case sends, so the size compared below is that of a single
    // record.
    std::vector<unsigned char> bytes = pair.sent();
    ASSERT_EQ(bytes.size(), c.size) << c.name;
    EXPECT_EQ(word(bytes, 0), c.size) << c.name;
    EXPECT_EQ(word(bytes, 4), c.type) << c.name;
    for (const auto& field : c.words) EXPECT_EQ(word(bytes, field.first), field.second) << c.name;
  }
}

TEST(ListerMessagesTest, CreateReportRequestsCarryTheirTextsInFixedFields) {
  RecordPair pair;
  Listers::CreateReportRequest(pair.near()).send("TransformationReport", "libzqlisting.so.1", "zqlisting.xsl", 5, "a.xml");
  std::vector<unsigned char> bytes = pair.sent();
  // Three words and four text fields of 128 bytes: 12 + 4 * 128 = 524, which puts the texts at 12,
  // 140, 268 and 396.
  ASSERT_EQ(bytes.size(), 524u);
  EXPECT_EQ(word(bytes, 0), 524u);
  EXPECT_EQ(word(bytes, 4), 1u);
  EXPECT_EQ(word(bytes, 8), 5u);
  EXPECT_EQ(text(bytes, 12), "TransformationReport");
  EXPECT_EQ(text(bytes, 140), "libzqlisting.so.1");
  EXPECT_EQ(text(bytes, 268), "zqlisting.xsl");
  EXPECT_EQ(text(bytes, 396), "a.xml");

  Listers::CreateReportByNameRequest(pair.near()).send("TransformationReport");
  bytes = pair.sent();
  // Only size, type and one text field: 8 + 128 = 136.
  ASSERT_EQ(bytes.size(), 136u);
  EXPECT_EQ(word(bytes, 4), 2u);
  EXPECT_EQ(text(bytes, 8), "TransformationReport");
}

TEST(ListerMessagesTest, ListingOptionsHoldBothTextsWithTheirNuls) {
  RecordPair pair;
  struct Case {
    const char* text1;
    const char* text2;
  };
  for (const Case& c : {Case{"", ""}, Case{"LISTFMT=XML", "ab"}}) {
    std::size_t length1 = std::strlen(c.text1), length2 = std::strlen(c.text2);
    Listers::MessageBuffer block(Listers::ListingOptionsMessage::blockSize(length1, length2));
    Listers::ListingOptionsMessage::send(pair.near(), block, c.text1, length1, c.text2, length2);
    std::vector<unsigned char> bytes = pair.sent();
    // Sixteen bytes of header, both texts with their NULs, and two bytes more. For "LISTFMT=XML"
    // and "ab" that is 11 + 2 + 20 = 33, with the second text at 17 + 11 = 28.
    ASSERT_EQ(bytes.size(), length1 + length2 + 20) << c.text1;
    EXPECT_EQ(word(bytes, 0), bytes.size());
    EXPECT_EQ(word(bytes, 4), 6u);
    EXPECT_EQ(word(bytes, 8), length1);
    EXPECT_EQ(word(bytes, 12), length2);
    EXPECT_EQ(text(bytes, 16), c.text1);
    EXPECT_EQ(text(bytes, 17 + length1), c.text2);
  }
}

TEST(ListerMessagesTest, ArgumentsOfEveryKind) {
  RecordPair pair;
  // Sized for "hello", the longest text sent here, and used again for the empty one.
  Listers::MessageBuffer block(blockSize(5));
  Listers::ArgumentMessage::sendWord(pair.near(), 7, 0);
  Listers::ArgumentMessage::sendWord6(pair.near(), 6, 1);
  Listers::ArgumentMessage::sendInteger(pair.near(), -2, 2);
  Listers::ArgumentMessage::sendText(pair.near(), block, "hello", 3);
  Listers::ArgumentMessage::sendText(pair.near(), block, "", 4);
  std::vector<unsigned char> bytes = pair.sent();
  // The five records arrive joined, starting at 0, 24, 48, 72 and 101. A text adds its length to
  // the 24 bytes, so "hello" takes 29 and the record after it starts at an odd offset.
  ASSERT_EQ(bytes.size(), 24u * 3 + 29 + 24);
  const std::uint32_t kinds[] = {7, 6, 9};
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(word(bytes, 24 * i), 24u);
    EXPECT_EQ(word(bytes, 24 * i + 4), kinds[i]);
    EXPECT_EQ(word(bytes, 24 * i + 8), i);
  }
  // A record's value starts 16 bytes in: 0 + 16 here, 24 + 16 for the second. Both values equal
  // their record's kind, which is checked separately at offset 4.
  EXPECT_EQ(word(bytes, 16), 7u);
  EXPECT_EQ(word(bytes, 40), 6u);
  std::int64_t integer;
  // The integer fills eight bytes, 48 + 16 = 64 up to the next record at 72, so the sign of -2 has
  // to survive in full width.
  std::memcpy(&integer, bytes.data() + 64, 8);
  EXPECT_EQ(integer, -2);
  EXPECT_EQ(word(bytes, 72), 29u);
  EXPECT_EQ(word(bytes, 76), 1u);
  EXPECT_EQ(word(bytes, 80), 3u);
  EXPECT_EQ(text(bytes, 88), "hello");
  EXPECT_EQ(word(bytes, 101), 24u);
  EXPECT_EQ(word(bytes, 109), 4u);
  // The empty text is still sent as its NUL, at 101 + 16 = 117.
  EXPECT_EQ(bytes[117], 0);
}

TEST(ListerMessagesTest, RepliesAreBoundedAndShortOnesReadAsEmpty) {
  RecordPair pair;
  // A name that fills its whole field is cut inside it.
  std::vector<unsigned char> hello(108, 'x');
  send(pair.far(), hello.data(), hello.size(), 0);
  Listers::HelloMessage whole(pair.near());
  EXPECT_TRUE(whole.receive());
  // One place of the field goes to the terminating NUL, so 99 characters are left.
  EXPECT_EQ(std::strlen(whole.getName()), 99u);

  // The id sits at offset 8 and the endpoint at 20, with 128 bytes from there to the end of the
  // reply.
  std::vector<unsigned char> reply(148, 0);
  std::uint32_t id = 4;
  std::memcpy(reply.data() + 8, &id, 4);
  std::strcpy(reinterpret_cast<char*>(reply.data() + 20), "/tmp/endpoint");
  send(pair.far(), reply.data(), reply.size(), 0);
  Listers::CreateReportReply created(pair.near());
  created.receive();
  EXPECT_EQ(created.getReportId(), 4u);
  EXPECT_STREQ(created.getEndpoint(), "/tmp/endpoint");

  // The lister goes after half a hello.
  send(pair.far(), hello.data(), 50, 0);
  // Ends the stream after the 50 bytes while far() stays open for the destructor to close. A
  // receive waiting for the rest of the hello would otherwise have nothing to wake it.
  shutdown(pair.far(), SHUT_WR);
  Listers::HelloMessage half(pair.near());
  EXPECT_FALSE(half.receive());
  EXPECT_STREQ(half.getName(), "");
}

TEST(ListerMessagesTest, ListingFormatReplyFindsBothTexts) {
  struct Case {
    const char* first;
    const char* second;
  };
  for (const Case& c : {Case{"LISTFMT=XML", "given"}, Case{"only", ""}}) {
    RecordPair pair;
    std::size_t length1 = std::strlen(c.first);
    // Counts both texts and their NULs but not the other 16 bytes of the reply. "LISTFMT=XML" and
    // "given" make 11 + 5 + 2 = 18, a reply of 34 bytes with the second text at 13 + 11 = 24.
    std::uint32_t length = static_cast<std::uint32_t>(length1 + std::strlen(c.second) + 2);
    std::vector<unsigned char> reply(length + 16, 0);
    std::uint32_t first = static_cast<std::uint32_t>(length1);
    std::memcpy(reply.data() + 4, &first, 4);
    std::strcpy(reinterpret_cast<char*>(reply.data() + 12), c.first);
    std::strcpy(reinterpret_cast<char*>(reply.data() + 13 + length1), c.second);
    send(pair.far(), reply.data(), reply.size(), 0);
    Listers::ListingFormatReply received(pair.near(), length);
    received.receive();
    EXPECT_EQ(received.getFirst(), c.first);
    EXPECT_EQ(received.getSecond(), c.second);
  }
}

// A header announcing more than any listing text (up to 4 GiB) gets no
// allocation of that size and no wait for that many bytes: nothing is read,
// both texts are empty.
TEST(ListerMessagesTest, ListingFormatReplyRefusesAnOversizedLength) {
  // One length just past the limit and two close to 2^32, where adding a header size in 32 bits
  // can wrap: 0xffffffff + 16 would come out as 15.
  for (std::uint32_t length : {Listers::kMaxListingFormatLength + 1, std::uint32_t(0xffffffe8u),
                               std::uint32_t(0xffffffffu)}) {
    RecordPair pair;
    // Laid out like a real reply, with a first text of four bytes at offset 12. Had it been read,
    // getFirst would not be empty.
    const char reply[] = "\x10\0\0\0\x04\0\0\0\0\0\0\0text\0";
    send(pair.far(), reply, sizeof reply, 0);
    Listers::ListingFormatReply received(pair.near(), length);
    received.receive();
    EXPECT_EQ(received.getFirst(), "") << length;
    EXPECT_EQ(received.getSecond(), "") << length;
  }
}

TEST(SocketTest, UnconnectedSocketReceivesNothingAndTracesIt) {
  EnvironmentSetting trace("DBG_SOC", "");
  Socket socket;
  char buffer[8];
  testing::internal::CaptureStderr();
  EXPECT_EQ(socket.receive(buffer, sizeof(buffer)), -1);
  EXPECT_EQ(socket.send(buffer, 3), -1);
  // Taken before close, which sets the descriptor to -1. The trace expected below gives the result
  // of a receive but the requested count of a send, hence 3 although the send failed.
  std::string descriptor = std::to_string(socket.getDescriptor());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "SOC:: -1 bytes received on socket " + descriptor + "\nSOC:: 3 bytes sending on socket " +
                descriptor + "\n");
  EXPECT_EQ(socket.close(), 0);
  EXPECT_EQ(socket.getDescriptor(), -1);
}

TEST(SocketTest, SendToAPeerThatHasGoneRaisesNoSignal) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  close(fds[1]);
  Socket socket(fds[0]);
  char byte = 0;
  // An unhandled SIGPIPE would end the whole test program, so reaching the -1 is itself part of
  // the check.
  EXPECT_EQ(socket.send(&byte, 1), -1);
}

TEST(SemaphoreTest, EmptyPathMakesNoSetAndOnlyTraces) {
  EnvironmentSetting trace("DBG_SEM", "");
  testing::internal::CaptureStderr();
  {
    // The inner scope runs the destructor, which traces too, before the captured text is read.
    // Neither call may block without a set.
    Semaphore semaphore("", false);
    semaphore.set();
    semaphore.wait();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "SEM:: Set of semaphore set -1\nSEM:: Wait of semaphore set -1\n"
            "SEM:: Destruction of semaphore set -1\n");
}

TEST(SemaphoreTest, AttachingWhereNoSetExistsReportsBothFailures) {
  testing::internal::CaptureStderr();
  {
    Semaphore semaphore("/nonexistent/zql", false);
    EXPECT_EQ(semaphore.getIdentifier(), -1);
  }
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(output.find("Creation of semaphore set failed: errno is "), 0u) << output;
  EXPECT_NE(output.find("\nInitialization of semaphore set failed: errno is "), std::string::npos) << output;
}

TEST(SemaphoreTest, OwnerMakesAPrivateSetThatAttachersShareAndOnlyTheOwnerRemoves) {
  char directory[] = "/tmp/zql.XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string path = std::string(directory) + "/key";
  close(creat(path.c_str(), 0600));
  // Declared outside the owner's scope so that the set can be looked up after the owner is gone.
  int identifier;
  {
    Semaphore owner(path.c_str(), true);
    identifier = owner.getIdentifier();
    ASSERT_NE(identifier, -1);
    struct semid_ds info;
    ASSERT_EQ(semctl(identifier, 0, IPC_STAT, &info), 0);
    EXPECT_EQ(info.sem_perm.mode & 0777, 0600u);
    {
      Semaphore attached(path.c_str(), false);
      EXPECT_EQ(attached.getIdentifier(), identifier);
      attached.set();
      EXPECT_EQ(semctl(identifier, 0, GETVAL), 1);
      // Plays the peer: set raised the value to 1, and wait returns once it is back at 0. Without
      // this step the wait below would have nobody to end it.
      struct sembuf lower = {0, -1, 0};
      semop(identifier, &lower, 1);
      attached.wait();
    }
    EXPECT_EQ(semctl(identifier, 0, GETVAL), 0) << "the attached one left the set in place";
    // A key that is taken is never another owner's set.
    testing::internal::CaptureStderr();
    {
      Semaphore second(path.c_str(), true);
      EXPECT_EQ(second.getIdentifier(), -1);
    }
    // 17 is EEXIST on Linux: an owner insists on creating the set and does not attach to the one
    // already there.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Creation of semaphore set failed: errno is 17"),
              std::string::npos);
  }
  EXPECT_EQ(semctl(identifier, 0, IPC_STAT, nullptr), -1);
  unlink(path.c_str());
  rmdir(directory);
}

TEST(SemaphoreTest, WaitEndsWhenThePeerHasGoneTheSetIsRemovedOrTheDeadlinePasses) {
  char directory[] = "/tmp/zql.XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string path = std::string(directory) + "/key";
  close(creat(path.c_str(), 0600));
  // Held by pointer so that the destructor can be run at a chosen moment, inside the capture at
  // the end.
  auto owner = std::make_unique<Semaphore>(path.c_str(), true);
  ASSERT_NE(owner->getIdentifier(), -1);
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  // A wait that fails to end is killed by SIGALRM after ten seconds instead of hanging the run;
  // alarm(0) cancels this once the last wait is over.
  alarm(10);
  // Raised and never lowered: the deadline ends the wait, then the peer's
  // end of file does.
  ASSERT_TRUE(owner->set());
  // Already reached when wait is called, so the test spends no time on it.
  timespec deadline = deadlineAfter(0);
  EXPECT_FALSE(owner->wait(fds[0], &deadline));
  EXPECT_EQ(errno, ETIMEDOUT);
  close(fds[1]);
  EXPECT_FALSE(owner->wait(fds[0]));
  EXPECT_EQ(errno, EPIPE);
  // A set removed under a waiter ends the wait as well.
  Semaphore attached(path.c_str(), false);
  attached.set();
  // Removed behind the owner's back: the owner keeps its identifier, and its destructor later has
  // to report that the removal failed.
  semctl(owner->getIdentifier(), 0, IPC_RMID);
  EXPECT_FALSE(attached.wait());
  alarm(0);
  // The owner finds its set gone.
  testing::internal::CaptureStderr();
  owner.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("Destruction of semaphore set failed: errno is "), 0u);
  close(fds[0]);
  unlink(path.c_str());
  rmdir(directory);
}
