#pragma once
// A test file's lines and the numbers on them: every line ending with LF or
// every line with CR LF, plain decimal numbers between single blanks, and a
// file in another encoding told by its first bytes.
#include <string>
#include <string_view>
#include <vector>

// Walks a file line by line; every line must end with LF, or every line with CR LF,
// and a CR stands nowhere else.
class Lines {
 public:
  Lines(const std::string& bytes, const std::string& name) : bytes_(bytes), name_(name) {}
  int number() const { return number_; }
  bool at_end() const { return pos_ == bytes_.size(); }

  // The next line without its line end, or false with a fault at the end.
  bool next(std::string_view& line, std::string& fault);

  std::string here(const std::string& what) const { return at(number_, what); }
  // On the line after the last one read: the line that is not there.
  std::string after(const std::string& what) const { return at(number_ + 1, what); }

 private:
  std::string at(int number, const std::string& what) const {
    return name_ + " line " + std::to_string(number) + ": " + what;
  }

  const std::string& bytes_;
  const std::string& name_;
  std::size_t pos_ = 0;
  int number_ = 0;
  bool crlf_ = false;
};

// Splits a line into plain decimal numbers separated by single blanks; false with the fault.
bool read_numbers(std::string_view line, std::vector<long long>& out, std::string& fault);

// A file in another encoding, told by its first bytes: a byte-order mark, or
// UTF-16 text without one (a zero byte beside an ASCII character); else "".
std::string encoding_fault(const std::string& bytes, const std::string& name);
