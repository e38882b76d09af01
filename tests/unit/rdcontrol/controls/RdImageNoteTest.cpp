#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "public/rdcontrol/controls/RdForm.h"
#include "public/rdcontrol/controls/RdImageNote.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/persistence/FormReader.h"

namespace {

// A picture of the given width as a description's picture data (class name, then PNG bytes).
std::string PictureData(int width) {
  std::string png;
  EXPECT_TRUE(TPngCodec::Encode(TBitmap(width, 2, MakePixel(0, 0, 255, 255)), png));
  const std::string data = std::string(1, char(9)) + "TPngImage" + png;
  std::string hex;
  for (unsigned char c : data) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", c);
    hex += digits;
  }
  return "{" + hex + "}";
}

// The notice dialog's status icon as stored: the index before the list here, so that the
// order of the two does not matter; the pictures differ in width (3 and 5).
std::string StatusIconText() {
  return "object F: TRdForm\n"
         "  object ImageNoteStatus: TRdImageNote\n"
         "    ImageIndex = 1\n"
         "    Items = <\n"
         "      item\n"
         "        Name = 'warning'\n"
         "        Picture.Data = " +
         PictureData(3) +
         "\n"
         "      end\n"
         "      item\n"
         "        Name = 'qusetion'\n"
         "        Picture.Data = " +
         PictureData(5) +
         "\n"
         "      end>\n"
         "  end\n"
         "end\n";
}

struct TStatusIcon : ::testing::Test {
  TRdForm Form;
  TRdImageNote* Image{nullptr};
  int ItemChanged{0};
  void SetUp() override {
    TFormReader::ReadRoot(Form, StatusIconText());
    Image = dynamic_cast<TRdImageNote*>(Form.FindComponent("ImageNoteStatus"));
    ASSERT_NE(Image, nullptr);
    Image->OnItemChanged = [this](TComponent*) { ++ItemChanged; };
  }
  int ShownWidth() const { return Image->Picture().Width(); }
  static TBitmap Wide(int width) { return TBitmap(width, 2, MakePixel(255, 0, 0, 255)); }
};

TEST_F(TStatusIcon, LoadingShowsTheStoredIndexAndTheIndexChoosesThePicture) {
  ASSERT_EQ(Image->Items().Count(), 2);
  EXPECT_EQ(Image->Items().Item(0)->Name(), "warning");
  EXPECT_EQ(Image->Items().Item(1)->Name(), "qusetion");
  EXPECT_EQ(Image->ImageIndex(), 1);
  EXPECT_EQ(ShownWidth(), 5);
  struct TCase {
    int Index;
    int Width;  // of the shown picture, 0 for none
  };
  const TCase cases[] = {{0, 3}, {1, 5}, {-1, 0}, {2, 0}, {0, 3}};
  for (const TCase& c : cases) {
    Image->SetImageIndex(c.Index);
    EXPECT_EQ(Image->ImageIndex(), c.Index);
    EXPECT_EQ(ShownWidth(), c.Width) << c.Index;
  }
  EXPECT_EQ(ItemChanged, 0);
}

TEST_F(TStatusIcon, ANewPictureOfTheShownItemShowsAtOnce) {
  Image->Items().Item(1)->Picture().SetBitmap(Wide(7));
  EXPECT_EQ(ShownWidth(), 7);
  EXPECT_EQ(ItemChanged, 1);
  Image->Items().Item(0)->Picture().SetBitmap(Wide(9));  // not the shown one
  EXPECT_EQ(ShownWidth(), 7);
  EXPECT_EQ(ItemChanged, 2);
  Image->Items().Item(0)->SetName("renamed");  // neither picture nor place
  EXPECT_EQ(ItemChanged, 2);
}

TEST_F(TStatusIcon, AMoveToTheShownIndexOrBelowShowsWhatIsThereNow) {
  Image->Items().Item(0)->SetIndex(1);  // "warning" now at the shown index 1
  EXPECT_EQ(Image->Items().Item(1)->Name(), "warning");
  EXPECT_EQ(ShownWidth(), 3);
  EXPECT_EQ(ItemChanged, 1);  // once, not again for the list's own change
  Image->SetImageIndex(0);
  Image->Items().Item(0)->SetIndex(1);  // moved above the shown index: nothing to apply
  EXPECT_EQ(ShownWidth(), 5);
  EXPECT_EQ(Image->Items().Item(0)->Name(), "warning");
  EXPECT_EQ(ItemChanged, 2);
}

TEST_F(TStatusIcon, ABatchAppliesTheIndexOnceItEnds) {
  Image->Items().BeginUpdate();
  Image->Items().Item(1)->Picture().SetBitmap(Wide(7));
  Image->Items().Item(0)->SetIndex(1);
  EXPECT_EQ(ShownWidth(), 5);
  Image->Items().EndUpdate();
  EXPECT_EQ(ShownWidth(), 3);  // the item now at index 1
  EXPECT_EQ(ItemChanged, 0);
}

TEST_F(TStatusIcon, AssigningTheListCopiesItAndShowsItsPicture) {
  TRdImageNote other;
  other.Items().AddItem().Picture().SetBitmap(Wide(4));
  other.Items().AddItem().Picture().SetBitmap(Wide(6));
  Image->SetItems(other.Items());
  EXPECT_EQ(Image->Items().Item(1)->Name(), "Picture_1");
  EXPECT_EQ(ShownWidth(), 6);
  other.Items().Item(1)->Picture().Clear();  // a copy, not a view
  EXPECT_EQ(Image->Items().Item(1)->Picture().Width(), 6);
}

TEST(RdImageNote, NewItemsAreNamedByTheirPlace) {
  TRdImageNote image;
  EXPECT_EQ(image.Items().AddItem().Name(), "Picture_0");
  EXPECT_EQ(image.Items().AddItem().Name(), "Picture_1");
  EXPECT_EQ(image.ImageIndex(), -1);
  EXPECT_TRUE(image.Picture().Empty());
}

TEST(RdImageNote, LockedRecordsTheBounds) {
  TRdImageNote image;
  image.SetBounds(16, 22, 30, 30);
  image.SetLocked(true);
  image.SetBounds(0, 0, 10, 10);
  EXPECT_TRUE(image.Locked());
  EXPECT_EQ(image.LockedBounds(), TRect::FromSize(16, 22, 30, 30));
}

}  // namespace
