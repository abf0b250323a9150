#include "reserve.h"

#include <cstdlib>
#include <new>

namespace reserve {
namespace {

void* block;  // 64 KiB, more than the exception and its unwinding take

// The new-handler: gives the block back, so that the bad_alloc can be made.
void give_back() {
  std::free(block);
  block = nullptr;
  throw std::bad_alloc();
}

}  // namespace

bool set_aside() {
  block = std::malloc(64 << 10);
  if (block) std::set_new_handler(give_back);
  return block != nullptr;
}

}  // namespace reserve
