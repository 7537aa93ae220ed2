#include "runcontrol/pe_resources.h"

#include <gtest/gtest.h>

#include "runcontrol/testing/pe_image.h"

namespace pingfen::runcontrol {
namespace {

using testing::BuildPeImage;

TEST(PeStringResources, ReadsStringsFromBothImageKinds) {
  for (bool pe32_plus : {false, true}) {
    std::string image = BuildPeImage(
        {{8003, u"1"}, {8007, u"3"}, {101, u"三级"}, {0, u"first"}, {15, u"last"}}, pe32_plus);
    auto resources = PeStringResources::Parse(image);
    ASSERT_TRUE(resources) << pe32_plus;
    EXPECT_EQ(resources->Get(8003), "1");
    EXPECT_EQ(resources->Get(8007), "3");
    EXPECT_EQ(resources->Get(101), "三级");
    EXPECT_EQ(resources->Get(0), "first");
    EXPECT_EQ(resources->Get(15), "last");
    // Same block, no text; other block; other id range entirely.
    EXPECT_EQ(resources->Get(8004), std::nullopt);
    EXPECT_EQ(resources->Get(16), std::nullopt);
    EXPECT_EQ(resources->Get(60000), std::nullopt);
  }
}

TEST(PeStringResources, LongStringsAreCutLikeLoadString) {
  std::u16string long_text(300, u'x');
  long_text += u"𠀀";  // a surrogate pair beyond the limit
  auto image = BuildPeImage({{8003, long_text}});
  auto resources = PeStringResources::Parse(image);
  ASSERT_TRUE(resources);
  EXPECT_EQ(resources->Get(8003)->size(), 255u);
  EXPECT_EQ(resources->Get(8003, 400)->size(), 300u + 4u);
}

TEST(PeStringResources, ImageWithoutResourcesHasNoStrings) {
  auto resources = PeStringResources::Parse(BuildPeImage({}));
  ASSERT_TRUE(resources);
  EXPECT_EQ(resources->Get(8003), std::nullopt);
}

TEST(PeStringResources, RejectsWhatIsNotAnImage) {
  for (std::string bad :
       {std::string(), std::string("MZ"), std::string("hello world"), std::string(4096, '\0')})
    EXPECT_FALSE(PeStringResources::Parse(bad)) << bad.size();
  std::string image = BuildPeImage({{8003, u"1"}});
  image[0x40] = 'X';  // broken PE signature
  EXPECT_FALSE(PeStringResources::Parse(image));
}

TEST(PeStringResources, TruncatedImagesNeverReadOutOfBounds) {
  // Run under the sanitizers, this is where a read past the image shows.
  std::string image = BuildPeImage({{8003, u"1"}, {8007, u"3"}});
  for (std::size_t size = 0; size < image.size(); size += 7) {
    std::string cut = image.substr(0, size);
    if (auto resources = PeStringResources::Parse(cut)) {
      // A cut image gives the right text or none, never another one.
      EXPECT_EQ(resources->Get(8003).value_or("1"), "1") << size;
      EXPECT_EQ(resources->Get(8007).value_or("3"), "3") << size;
    }
  }
  // Corrupt every byte of the resource section in turn: every text read
  // stays within the string-table limit.
  for (std::size_t at = 0x200; at < image.size(); ++at) {
    std::string corrupt = image;
    corrupt[at] = static_cast<char>(0xFF);
    if (auto resources = PeStringResources::Parse(corrupt)) {
      EXPECT_LE(resources->Get(8007).value_or("").size(), 255u * 3) << at;
    }
  }
}

}  // namespace
}  // namespace pingfen::runcontrol
