/*
 * Lets a reader return its failure and the reason in one statement, with the size limit in MiB.
 */
#include "store/ReadFailure.h"

namespace store::fs {

ReadResult Failed(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return ReadResult::Failed;
}

std::string TooLargeReason() {
  return "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, the most the program reads";
}

}  // namespace store::fs
