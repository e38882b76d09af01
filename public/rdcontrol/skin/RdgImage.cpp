/*
 * Parses a skin image's attribute lines into values, completes them from a referenced "[name]"
 * image, and resolves the chain of images to a PNG for drawing. SetLines parses first, then stores
 * the lines and own values, recomputes inheritance and, for an animated imgname, starts a frame
 * animation whose frames raise OnChange. Inheritance is kept in mutable members and recomputed by
 * Inherit when the graphic cache's generation differs from the stored one; every getter, Lines and
 * SavedLines call it first. Empty, Width, Height and Draw all build on what Resolve finds.
 */
#include "public/rdcontrol/skin/RdgImage.h"

#include <algorithm>
#include <charconv>

#include "platform/TextCodec.h"
#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/skin/GraphicCache.h"

namespace {

// The keys whose values the image reads; every other line is kept as it stands.
const char* const ValueKeys[] = {"imgname", "imgrect",  "imgalpha",    "imgsmooth",
                                 "imgopt",  "duration", "PlayImgName", "PlayScript"};

// Images inheriting from images inheriting ...: deeper chains inherit nothing more, so a
// hostile skin cannot exhaust the stack.
thread_local int GInheritDepth = 0;

// The text before the first '=', trimmed; a line without '=' is a key as a whole.
std::string KeyOf(const std::string& line) {
  const size_t eq = line.find('=');
  return Trim(eq == std::string::npos ? line : line.substr(0, eq));
}

// Only one trailing '!' is taken off: "imgrect!!" becomes "imgrect!".
std::string StripBang(std::string key) {
  if (!key.empty() && key.back() == '!') key.pop_back();
  return key;
}

bool IsValueKey(const std::string& key) {
  const std::string plain = StripBang(key);
  return std::any_of(std::begin(ValueKeys), std::end(ValueKeys),
                     [&](const char* k) { return SameText(plain, k); });
}

// The value of the first line with key (letter case ignored), trimmed.
bool FindValue(const std::vector<std::string>& lines, const std::string& key, std::string& value) {
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || !SameText(Trim(line.substr(0, eq)), key)) continue;
    value = Trim(line.substr(eq + 1));
    return true;
  }
  return false;
}

// "key!" before "key"; an empty value counts as not given.
bool FindOwnValue(const std::vector<std::string>& lines, const std::string& key, std::string& value) {
  // An empty "key!" line ends the search there, so a plain "key" line with a value is then not
  // read.
  return (FindValue(lines, key + "!", value) || FindValue(lines, key, value)) && !value.empty();
}

// Comma-separated whole numbers, as many as allowed; ERdgError otherwise.
std::vector<int64_t> Numbers(const std::string& key, const std::string& value, size_t least, size_t most) {
  std::vector<int64_t> numbers;
  size_t pos = 0;
  // pos may equal the size, so a trailing comma yields an empty last item, which fails; parsing
  // stops after most + 1 items, and the count check below rejects those.
  while (pos <= value.size() && numbers.size() <= most) {
    size_t comma = value.find(',', pos);
    if (comma == std::string::npos) comma = value.size();
    const std::string item = Trim(value.substr(pos, comma - pos));
    pos = comma + 1;
    // from_chars takes no leading '+', so one is skipped here.
    const char* first = item.data() + (!item.empty() && item[0] == '+' ? 1 : 0);
    const char* last = item.data() + item.size();
    int64_t n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // end != last rejects trailing text such as "12px"; an empty item, as in "1,,2", fails too.
    if (item.empty() || ec != std::errc() || end != last)
      throw ERdgError(key + ": \"" + item + "\" is not a whole number");
    numbers.push_back(n);
  }
  // Example: imgopt "1,2,3" fails as "is not 4 or 5 numbers".
  if (numbers.size() < least || numbers.size() > most) {
    const std::string count =
        least == most ? std::to_string(least) : std::to_string(least) + " or " + std::to_string(most);
    throw ERdgError(key + ": \"" + value + "\" is not " + count + " numbers");
  }
  return numbers;
}

// Clamping in 64 bits before narrowing keeps values beyond the int range from wrapping.
int Clamp(int64_t v, int lo, int hi) {
  return int(std::clamp<int64_t>(v, lo, hi));
}

std::string Join(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
  return text;
}

}  // namespace

// Null arguments fall back to the process cache and the main loop, so FCache and FLoop are never
// null.
TRdgImage::TRdgImage(TGraphicCache* cache, TEventLoop* loop)
    : FCache(cache ? cache : &TGraphicCache::Global()), FLoop(loop ? loop : &TEventLoop::Main()) {}

TRdgImage::~TRdgImage() = default;

TRdgImage::TValues TRdgImage::Parse(const std::vector<std::string>& lines) {
  if (lines.size() > MaxLines) throw ERdgError("more than " + std::to_string(MaxLines) + " lines");
  TValues v;
  std::string value;
  // Only the plain form of imgname is read; an "imgname!" line is not consulted.
  if (FindValue(lines, "imgname", value)) {
    if (value.size() > MaxNameLength)
      throw ERdgError("imgname: longer than " + std::to_string(MaxNameLength) + " characters");
    v.ImgName = value;
    const size_t open = value.find('<');
    // Example: "walk<ABC>" keeps ImgName as given and yields PlayImgName "walk" and PlayScript
    // "abc"; a name without both '<' and a final '>' is not animated.
    if (value.size() > 1 && value.back() == '>' && open != std::string::npos) {
      v.PlayImgName = value.substr(0, open);
      v.PlayScript = LowerCase(value.substr(open + 1, value.size() - open - 2));
    }
  }
  if (FindOwnValue(lines, "imgrect", value)) {
    const auto n = Numbers("imgrect", value, 4, 4);
    v.Rect = {Clamp(n[0], 0, MaxCoordinate), Clamp(n[1], 0, MaxCoordinate), Clamp(n[2], 0, MaxCoordinate),
              Clamp(n[3], 0, MaxCoordinate)};
    v.GivesRect = true;
  }
  if (FindOwnValue(lines, "imgalpha", value)) {
    const int64_t alpha = Numbers("imgalpha", value, 1, 1)[0];
    // Any negative number becomes -1, the picture's own opacity; 300 becomes 255.
    v.Alpha = alpha < 0 ? -1 : Clamp(alpha, 0, 255);
    v.GivesAlpha = true;
  }
  if (FindOwnValue(lines, "imgsmooth", value)) {
    const int64_t smooth = Numbers("imgsmooth", value, 1, 1)[0];
    // Values outside 0..2 become 0, which leaves imgsmooth open to inheritance.
    v.Smooth = smooth >= 0 && smooth <= 2 ? int(smooth) : 0;
  }
  if (FindOwnValue(lines, "imgopt", value)) {
    auto n = Numbers("imgopt", value, 4, 5);
    // -1000 is replaced before clamping: "4,6,-1000,-1000" gives margins 4,6,4,6, while -1000 as a
    // left or top margin clamps to 0.
    if (n[2] == -1000) n[2] = n[0];
    if (n[3] == -1000) n[3] = n[1];
    v.Opt.Left = Clamp(n[0], 0, MaxCoordinate);
    v.Opt.Top = Clamp(n[1], 0, MaxCoordinate);
    v.Opt.Right = Clamp(n[2], 0, MaxCoordinate);
    v.Opt.Bottom = Clamp(n[3], 0, MaxCoordinate);
    const int64_t mode = n.size() > 4 ? n[4] : 0;
    v.Opt.Mode = mode >= sdmDefault && mode <= sdmFrame ? TSuperStretchMode(mode) : sdmDefault;
    v.GivesOpt = true;
  }
  if (FindOwnValue(lines, "duration", value)) {
    v.Duration = Clamp(Numbers("duration", value, 1, 1)[0], 0, MaxDurationMs);
    v.GivesDuration = true;
  }
  if (FindValue(lines, "SkinRcc", value)) v.SkinRcc = value;
  if (!v.PlayScript.empty()) {
    // Checked now so that a bad script is an error of the lines, not of a later drawing.
    FormatFrameName(v.PlayImgName, 0);
    // The script is checked against the own duration; SetLines builds the running animation with
    // the inherited one.
    TFrameScript::Parse(v.PlayScript, v.Duration);
  }
  return v;
}

void TRdgImage::SetLines(const std::vector<std::string>& lines) {
  // Parsing happens before any member changes, so a throw leaves the lines, values and animation
  // as they were.
  TValues own = Parse(lines);
  FLines = lines;
  FOwn = std::move(own);
  // Zeroing the stored generation keeps the Inherit call below from reusing what it computed for
  // the old lines.
  FInheritedGeneration = 0;
  FAnimation.reset();
  Inherit();
  if (!FOwn.PlayScript.empty()) {
    // The duration comes from FValues, so an image without its own duration runs at the referenced
    // image's.
    FAnimation =
        std::make_unique<TFrameAnimation>(TFrameScript::Parse(FOwn.PlayScript, FValues.Duration), *FLoop);
    FAnimation->OnFrame = [this] {
      if (OnChange) OnChange();
    };
  }
}

void TRdgImage::SetText(const std::string& text) {
  std::vector<std::string> lines;
  // Lines holding only whitespace are dropped; the kept ones are not trimmed.
  for (std::string& line : SplitLines(text))
    if (!Trim(line).empty()) lines.push_back(std::move(line));
  SetLines(lines);
}

void TRdgImage::SetSkinRcc(const std::string& name) {
  // Every plain SkinRcc line goes, in any letter case; FOwn and FValues are both updated, so no
  // new inheritance pass is needed.
  std::erase_if(FLines, [](const std::string& line) { return SameText(KeyOf(line), "SkinRcc"); });
  if (!name.empty()) FLines.push_back("SkinRcc=" + name);
  FOwn.SkinRcc = name;
  FValues.SkinRcc = name;
}

void TRdgImage::Inherit() const {
  const uint64_t generation = FCache->Generation();
  // The generation is stored before the lookup, so a chain that comes back to this image finds it
  // current with only its own lines and values, and a cycle ends.
  if (FInheritedGeneration == generation) return;
  FInheritedGeneration = generation;
  FValues = FOwn;
  FCopied.clear();
  FReferenced.clear();
  const std::string& name = FOwn.ImgName;
  // Past MaxChain nested calls on this thread, the image keeps its own values alone.
  if (name.size() < 2 || name.front() != '[' || name.back() != ']' || GInheritDepth >= MaxChain) return;
  ++GInheritDepth;
  const auto* ref = dynamic_cast<const TRdgImage*>(FCache->Get(name));
  if (ref && ref != this) {
    // ref->Lines() runs ref's own Inherit first, one level deeper, so the ref->FValues read below
    // are current.
    FReferenced = ref->Lines();
    std::vector<std::string> ownKeys;
    for (const std::string& line : FLines) ownKeys.push_back(StripBang(KeyOf(line)));
    // Example: a referenced " imgalpha! = 80" becomes "imgalpha= 80" unless the own lines hold
    // imgalpha in either form; imgname is never copied.
    for (const std::string& line : FReferenced) {
      if (FCopied.size() >= MaxLines) break;
      const std::string key = StripBang(KeyOf(line));
      if (SameText(key, "imgname")) continue;
      if (std::any_of(ownKeys.begin(), ownKeys.end(), [&](const std::string& k) { return SameText(k, key); }))
        continue;
      const size_t eq = line.find('=');
      FCopied.push_back(eq == std::string::npos ? key : key + line.substr(eq));
    }
    const TValues& theirs = ref->FValues;
    if (!FOwn.GivesRect) FValues.Rect = theirs.Rect;
    if (!FOwn.GivesAlpha) FValues.Alpha = theirs.Alpha;
    if (!FOwn.GivesOpt) FValues.Opt = theirs.Opt;
    // imgsmooth has no given flag, so an own 0 takes the referenced value.
    if (FOwn.Smooth == 0) FValues.Smooth = theirs.Smooth;
    if (!FOwn.GivesDuration) FValues.Duration = theirs.Duration;
  }
  --GInheritDepth;
}

std::vector<std::string> TRdgImage::Lines() const {
  Inherit();
  std::vector<std::string> lines = FLines;
  lines.insert(lines.end(), FCopied.begin(), FCopied.end());
  return lines;
}

std::vector<std::string> TRdgImage::SavedLines() const {
  Inherit();
  std::vector<std::string> lines;
  // imgname comes first and is counted in values, so the removal of referenced lines below never
  // drops it.
  if (!FOwn.ImgName.empty()) lines.push_back("imgname=" + FOwn.ImgName);
  const size_t values = lines.size();
  const TValues& v = FValues;
  // Value lines are rebuilt from the parsed values in the "!" form rather than copied from FLines.
  if (FOwn.GivesRect)
    lines.push_back("imgrect!=" + Join({v.Rect.Left, v.Rect.Top, v.Rect.Right, v.Rect.Bottom}));
  if (FOwn.GivesAlpha) lines.push_back("imgalpha!=" + std::to_string(v.Alpha));
  if (v.Smooth != 0) lines.push_back("imgsmooth=" + std::to_string(v.Smooth));
  if (FOwn.GivesOpt)
    lines.push_back("imgopt!=" + Join({v.Opt.Left, v.Opt.Top, v.Opt.Right, v.Opt.Bottom, int(v.Opt.Mode)}));
  if (FOwn.GivesDuration) lines.push_back("duration!=" + std::to_string(v.Duration));
  // The other own lines, such as SkinRcc or keys the image does not read, are kept as written;
  // value-key lines were rebuilt above.
  for (const std::string& line : FLines)
    if (!IsValueKey(KeyOf(line))) lines.push_back(line);
  auto referenced = [this](const std::string& line) {
    return std::find(FReferenced.begin(), FReferenced.end(), line) != FReferenced.end() ||
           std::find(FCopied.begin(), FCopied.end(), line) != FCopied.end();
  };
  // Text is compared exactly: an own imgrect of 1,2,3,4 is left out when the referenced image has
  // the line "imgrect!=1,2,3,4".
  lines.erase(std::remove_if(lines.begin() + values, lines.end(), referenced), lines.end());
  return lines;
}

std::string TRdgImage::Text() const {
  std::string text;
  for (const std::string& line : SavedLines()) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

TRect TRdgImage::ImgRect() const {
  Inherit();
  return FValues.Rect;
}

int TRdgImage::ImgAlpha() const {
  Inherit();
  return FValues.Alpha;
}

int TRdgImage::ImgSmooth() const {
  Inherit();
  return FValues.Smooth;
}

TNineGrid TRdgImage::ImgOpt() const {
  Inherit();
  return FValues.Opt;
}

int TRdgImage::Duration() const {
  Inherit();
  return FValues.Duration;
}

std::string TRdgImage::CurrentName() const {
  return FAnimation ? FormatFrameName(FOwn.PlayImgName, FAnimation->Frame()) : FOwn.ImgName;
}

TRdgImage::TResolved TRdgImage::Resolve(bool drawing) const {
  TResolved r;
  const TRdgImage* image = this;
  for (int depth = 0; image && depth < MaxChain; ++depth) {
    image->Inherit();
    if (r.Rect == TRect{}) r.Rect = image->FValues.Rect;
    if (r.Alpha == -1) r.Alpha = image->FValues.Alpha;
    // Only drawing tells animations that they are shown; Empty, Width and Height resolve with
    // drawing false.
    if (drawing && image->FAnimation) image->FAnimation->Drawn();
    const std::string name = image->CurrentName();
    if (name.empty()) break;
    const TRdGraphic* graphic = image->FCache->Get(name);
    // A PNG ends the walk and a skin image continues it; any other graphic, a name the cache
    // lacks, or an image naming itself leaves image null and no picture.
    if ((r.Png = dynamic_cast<const TPngImage*>(graphic))) break;
    const auto* next = dynamic_cast<const TRdgImage*>(graphic);
    image = next == image ? nullptr : next;
  }
  if (r.Png && r.Png->Empty()) r.Png = nullptr;
  // An all-zero rect means the whole bitmap; a given one is cut to the bitmap's bounds, and an
  // empty result means nothing to draw.
  if (r.Png && r.Rect != TRect{})
    r.Rect = r.Rect.Intersect(r.Png->Bitmap().Bounds());
  else if (r.Png)
    r.Rect = r.Png->Bitmap().Bounds();
  if (r.Rect.IsEmpty()) r.Png = nullptr;
  return r;
}

bool TRdgImage::Empty() const {
  return !Resolve(false).Png;
}

int TRdgImage::Width() const {
  const TResolved r = Resolve(false);
  return r.Png ? r.Rect.Width() : 0;
}

int TRdgImage::Height() const {
  const TResolved r = Resolve(false);
  return r.Png ? r.Rect.Height() : 0;
}

void TRdgImage::Draw(TPainter& painter, const TRect& dst, const TNineGrid* grid, uint8_t opacity) const {
  const TResolved r = Resolve(true);
  if (!r.Png || dst.IsEmpty()) return;
  TImageDrawOptions options = r.Png->DrawOptions(opacity);
  // An alpha found along the chain replaces the picture's own opacity, scaled by the caller's
  // opacity through MulDiv255.
  if (r.Alpha >= 0) options.Opacity = MulDiv255(unsigned(r.Alpha), opacity);
  // Smooth and Opt come from this image only, never from images further along the chain; Resolve
  // ran Inherit on this image, so FValues is current.
  if (FValues.Smooth != 0) options.Filter = TPngImage::ResampleFilter(TPngSmoothFilter(FValues.Smooth));
  const TNineGrid* slices = !FValues.Opt.IsEmpty() ? &FValues.Opt : grid;
  r.Png->Draw(painter, r.Rect, dst, slices, options);
}
