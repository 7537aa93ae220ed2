// The examinee's office documents of the sample exam, embedded at build time
// (embed_documents.cmake) from the documents the office grader's tests read.
#pragma once

#include <cstddef>

namespace pingfen::sample {

struct SampleDocument {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};

extern const SampleDocument kSampleDocuments[3];

}  // namespace pingfen::sample
