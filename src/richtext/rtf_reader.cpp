// The RTF reader: a single pass over the lexer's tokens that keeps a stack
// of group states and writes text runs, paragraphs and pictures through a
// QTextCursor.
#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <map>
#include <vector>

#include "richtext/code_pages.h"
#include "richtext/rich_text.h"
#include "richtext/rtf_lexer.h"
#include "textnum/textnum.h"

namespace pingfen::richtext {
namespace {

// Limits that no document of the authoring tools comes near; past them the
// reader leaves parts out instead of growing without bound.
constexpr std::size_t kMaxDepth = 200;          // deeper groups are skipped whole
// At the limit a new font number is ignored, though a known one can be redefined. Colours past it
// are dropped, and an index that points to them gives the default colour.
constexpr std::size_t kMaxTableEntries = 4096;  // fonts, colours
constexpr std::size_t kMaxFontNameBytes = 256;
// Counted in decoded bytes for one picture, so twice as many hex digits may be read.
constexpr std::size_t kMaxPictureBytes = 32u << 20;
constexpr int kMaxPictures = 1000;
constexpr double kMaxPictureSide = 16384;  // shown size in pixels
constexpr double kMaxPointSize = 1638;     // \fs32767 / 2
constexpr int kMaxUnicodeSkip = 16;

// Where the words and bytes of a group go. Inner groups inherit it, so everything nested in a
// skipped group is skipped too.
enum class Destination { kText, kFontTable, kColorTable, kPicture, kSkip };

// Compared as a whole to decide whether the text being collected can go on or a new run must
// start, so a new property has to take part in the comparison.
struct CharState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int half_points = 0;  // 0: the document's default size
  int font = -1;
  int color = -1;  // colour-table index; -1 and auto entries: default colour
  int highlight = -1;
  bool operator==(const CharState&) const = default;
};

// An opening brace copies this and a closing brace discards the copy, which is how \b inside a
// group ends with it. The paragraph alignment is not part of it: the reader keeps that once for
// the whole document.
struct GroupState {
  CharState chars;
  Destination destination = Destination::kText;
  int unicode_skip = 1;  // \ucN
};

struct Font {
  QString family;
  int code_page = 0;  // 0: the document's
};

struct Picture {
  enum class Kind { kNone, kPng, kJpeg, kOther } kind = Kind::kNone;
  int goal_width = 0;  // twips
  int goal_height = 0;
  int width = 0;  // \picw / \pich
  int height = 0;
  int scale_x = 100;  // per cent
  int scale_y = 100;
  std::string data;
  // The first digit of a byte whose second digit has not been read yet; -1 when none is waiting.
  int high_nibble = -1;
  // Once set, FinishPicture drops the whole picture rather than decode a cut one.
  bool too_large = false;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Such bytes mean the same in Latin-1 and UTF-8, so FlushBytes can take them over without a code
// page.
bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Text safe to insert: lone surrogates (from \uN) become U+FFFD, control
// characters other than tab and the line separator are dropped.
QString CleanText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (c.isSurrogate()) {
      out += QChar(QChar::ReplacementCharacter);
    } else if (c.unicode() < 0x20 && c != u'\t') {
      continue;
    } else {
      out += c;
    }
  }
  return out;
}

// Reads one document into one QTextDocument; Run is called once. Tokens change the top of the
// group stack or go to the text, font, colour or picture code according to its destination. Text
// gathers first as undecoded bytes, then as a decoded run, and reaches the document only when
// FlushRun is called. So whatever inserts something itself, or changes the run's format, must
// flush first to keep the order.
class Reader {
 public:
  Reader(std::string_view input, QTextDocument& doc, const RichTextOptions& options)
      : lexer_(input), doc_(doc), cursor_(&doc), options_(options) {}

  void Run();

 private:
  GroupState& group() { return stack_.back(); }
  // Room for `characters` more characters; when there is none the rest of
  // the document is dropped and the shown text ends with an ellipsis.
  bool Room(long long characters) {
    // Text that fills the limit exactly is not truncated; only a character beyond it adds the
    // ellipsis.
    if (characters_ + characters <= options_.max_characters) return true;
    truncated_ = ended_ = true;
    return false;
  }
  bool Skipping() const {
    return overflow_depth_ > 0 || stack_.back().destination == Destination::kSkip;
  }

  void OpenGroup();
  void CloseGroup();
  void ControlWord(const RtfToken& token);
  bool DestinationWord(std::string_view word, bool starred);
  void TextWord(std::string_view word, bool has_param, int param);
  void ControlSymbol(char symbol);
  void TextBytes(std::string_view bytes, bool escaped);
  void FontTableWord(std::string_view word, int param);
  void FontTableBytes(std::string_view bytes);
  void FinishFont();
  void ColorTableWord(std::string_view word, int param);
  void ColorTableBytes(std::string_view bytes);
  void PictureWord(std::string_view word, bool has_param, int param);
  void PictureHex(std::string_view text);
  void PictureBytes(std::string_view bytes);
  void FinishPicture();
  void SetAlignment(Qt::Alignment alignment);

  std::string CodePageFor(int font) const;
  void AddBytes(std::string_view bytes, bool escaped);
  void AddText(const QString& text);
  void FlushBytes();
  void FlushRun();
  void NewParagraph();
  QTextCharFormat FormatFor(const CharState& chars) const;

  RtfLexer lexer_;
  QTextDocument& doc_;
  QTextCursor cursor_;
  const RichTextOptions& options_;

  std::vector<GroupState> stack_{GroupState{}};  // [0]: outside the document's group
  std::size_t overflow_depth_ = 0;               // groups opened beyond kMaxDepth
  bool star_pending_ = false;                    // "\*" seen: an unknown destination is skipped
  int unicode_skip_left_ = 0;                    // characters after \uN still to drop
  bool ended_ = false;
  long long characters_ = 0;  // shown so far, pictures included
  long long paragraphs_ = 1;
  bool truncated_ = false;

  std::string document_code_page_;
  int default_font_ = -1;
  std::map<int, Font> fonts_;
  int font_id_ = -1;  // font-table entry being read
  int font_charset_code_page_ = 0;
  std::string font_name_bytes_;
  std::vector<QColor> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool color_given_ = false;

  std::size_t picture_depth_ = 0;  // stack size of the group that holds \pict; 0: none
  Picture picture_;
  int pictures_ = 0;
  qint64 picture_pixels_ = 0;

  Qt::Alignment alignment_ = Qt::AlignLeft;

  // The text run being collected: bytes not yet decoded, then decoded text,
  // all in run_chars_.
  CharState run_chars_;
  // Consecutive bytes wait here because one character may span several tokens: \'d6\'d0 arrives as
  // two and decodes to one Chinese character.
  std::string pending_bytes_;
  bool pending_escaped_ = false;
  std::string pending_code_page_;
  QString run_text_;
};

void Reader::Run() {
  // One edit block: the cursor does not lay out the paragraph after every
  // insertion (quadratic on a long paragraph of many runs).
  cursor_.beginEditBlock();
  while (!ended_) {
    RtfToken token = lexer_.Next();
    if (token.kind == RtfTokenKind::kEnd) break;
    // The star holds for the next token only, so it is cleared before that token is handled.
    bool starred = star_pending_;
    star_pending_ = false;
    // \binN carries raw bytes that must never be read as tokens.
    if (token.kind == RtfTokenKind::kControlWord && token.word == "bin") {
      // The bytes are taken even where the content is skipped; otherwise a brace among them would
      // upset the group stack. A missing or negative count takes none.
      std::string_view bytes =
          lexer_.TakeBytes(token.has_param && token.param > 0 ? token.param : 0);
      if (!Skipping() && group().destination == Destination::kPicture) PictureBytes(bytes);
      continue;
    }
    if (token.kind == RtfTokenKind::kGroupStart) {
      // A brace ends the dropping, so it cannot reach past the group it started in.
      unicode_skip_left_ = 0;
      OpenGroup();
      continue;
    }
    if (token.kind == RtfTokenKind::kGroupEnd) {
      unicode_skip_left_ = 0;
      CloseGroup();
      continue;
    }
    if (unicode_skip_left_ > 0) {  // the stand-in characters of a \uN
      if (token.kind == RtfTokenKind::kText) {
        std::size_t n = std::min<std::size_t>(unicode_skip_left_, token.text.size());
        unicode_skip_left_ -= static_cast<int>(n);
        token.text.remove_prefix(n);
        if (token.text.empty()) continue;
      } else {
        --unicode_skip_left_;
        continue;
      }
    }
    if (overflow_depth_ > 0) continue;
    switch (token.kind) {
      case RtfTokenKind::kControlWord:
        // A group that is already skipped must not get here, since a known destination word would
        // switch its reading on again.
        if (starred && token.word != "shppict" && group().destination != Destination::kSkip) {
          // Known starred destinations are read; all others are skipped.
          if (!DestinationWord(token.word, true)) group().destination = Destination::kSkip;
          break;
        }
        ControlWord(token);
        break;
      case RtfTokenKind::kControlSymbol:
        if (token.symbol == '*') {
          star_pending_ = true;
        } else {
          ControlSymbol(token.symbol);
        }
        break;
      case RtfTokenKind::kHexByte: {
        char byte = static_cast<char>(token.byte);
        TextBytes(std::string_view(&byte, 1), true);
        break;
      }
      case RtfTokenKind::kText:
        TextBytes(token.text, false);
        break;
      default:
        break;
    }
  }
  // The closing brace that normally finishes a picture did not come, so the data read so far is
  // tried here, before the last text is flushed.
  if (picture_depth_ > 0) FinishPicture();  // a document truncated inside a picture
  FlushRun();
  if (truncated_) cursor_.insertText(QString(QChar(0x2026)));
  cursor_.endEditBlock();
}

// Beyond the limit only a counter grows, so deep nesting takes no memory. The stack includes its
// outermost entry, which leaves room for 199 real groups.
void Reader::OpenGroup() {
  if (overflow_depth_ > 0 || stack_.size() >= kMaxDepth) {
    ++overflow_depth_;
    return;
  }
  stack_.push_back(stack_.back());
}

void Reader::CloseGroup() {
  // Groups beyond the limit were not pushed and must not be popped; the counter has to reach zero
  // before the stack is touched again.
  if (overflow_depth_ > 0) {
    --overflow_depth_;
    return;
  }
  // Completes an entry that has no closing semicolon. After one with a semicolon nothing is
  // pending and the call does nothing.
  if (group().destination == Destination::kFontTable) FinishFont();
  // Only the group that held \pict finishes the picture, not one nested in it. A depth of 0
  // matches nothing, as the stack is not empty.
  if (picture_depth_ == stack_.size()) FinishPicture();
  if (stack_.size() <= 2) {  // the document's own group is closed: the rest is not RTF
    ended_ = true;
    return;
  }
  stack_.pop_back();
}

// Destination words are tried first wherever the group stands, and only then is the word given to
// the code for the current destination. A word that this code does not know is ignored.
void Reader::ControlWord(const RtfToken& token) {
  if (group().destination == Destination::kSkip) return;
  if (DestinationWord(token.word, false)) return;
  int param = token.param;
  switch (group().destination) {
    case Destination::kText:
      TextWord(token.word, token.has_param, param);
      break;
    case Destination::kFontTable:
      FontTableWord(token.word, param);
      break;
    case Destination::kColorTable:
      ColorTableWord(token.word, param);
      break;
    case Destination::kPicture:
      PictureWord(token.word, token.has_param, param);
      break;
    case Destination::kSkip:
      break;
  }
}

// Destinations this reader knows. True when the word was one of them.
bool Reader::DestinationWord(std::string_view word, bool starred) {
  static constexpr std::string_view kIgnored[] = {"annotation",
                                                  "atnid",
                                                  "author",
                                                  "buptim",
                                                  "comment",
                                                  "creatim",
                                                  "doccomm",
                                                  "footer",
                                                  "footerf",
                                                  "footerl",
                                                  "footerr",
                                                  "footnote",
                                                  "ftncn",
                                                  "ftnsep",
                                                  "ftnsepc",
                                                  "header",
                                                  "headerf",
                                                  "headerl",
                                                  "headerr",
                                                  "info",
                                                  "keywords",
                                                  "listtable",
                                                  "listoverridetable",
                                                  "nonshppict",
                                                  "objdata",
                                                  "operator",
                                                  "printim",
                                                  "revtbl",
                                                  "revtim",
                                                  "rsidtbl",
                                                  "stylesheet",
                                                  "subject",
                                                  "title",
                                                  "xmlnstbl",
                                                  "fldinst",
                                                  "bkmkstart",
                                                  "bkmkend",
                                                  "generator"};
  // Only the current group changes, so the closing brace brings the outer destination back.
  // Clearing the entry number makes name bytes wait for the next \f.
  if (word == "fonttbl") {
    group().destination = Destination::kFontTable;
    font_id_ = -1;
    return true;
  }
  if (word == "colortbl") {
    group().destination = Destination::kColorTable;
    return true;
  }
  if (word == "pict") {
    FlushRun();
    if (picture_depth_ > 0) {  // a picture inside a picture is not one
      // Skipping the inner one keeps its digits out of the outer picture's data, and
      // picture_depth_ still marks the outer group.
      group().destination = Destination::kSkip;
      return true;
    }
    group().destination = Destination::kPicture;
    // Remembers which closing brace ends the picture. The fresh Picture also clears the kind, so
    // data is refused until a format word has been read.
    picture_depth_ = stack_.size();
    picture_ = Picture{};
    return true;
  }
  if (std::find(std::begin(kIgnored), std::end(kIgnored), word) != std::end(kIgnored)) {
    group().destination = Destination::kSkip;
    return true;
  }
  // Destinations whose content is the shown text of a field, shape or object.
  if (word == "fldrslt" || word == "result" || word == "shprslt" || word == "field" ||
      word == "shppict" || word == "ud")
    return true;
  return false;
}

void Reader::TextWord(std::string_view word, bool has_param, int param) {
  CharState& chars = group().chars;
  // A toggle without a number or with a nonzero one switches on: \b and \b1 do, \b0 switches off.
  bool on = !has_param || param != 0;
  if (word == "par" || word == "sect" || word == "page" || word == "row") {
    NewParagraph();
  } else if (word == "line") {
    AddText(QString(QChar(QChar::LineSeparator)));
  } else if (word == "tab" || word == "cell") {
    AddText(QStringLiteral("\t"));
  } else if (word == "b") {
    chars.bold = on;
  } else if (word == "i") {
    chars.italic = on;
  } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" ||
             word == "ulth" || word == "ulwave") {
    chars.underline = on;
  } else if (word == "ulnone") {
    chars.underline = false;
  } else if (word == "strike" || word == "striked") {
    chars.strike = on;
  } else if (word == "fs") {
    // RTF gives sizes in half points: \fs21 is 10.5 points. Zero, negative or missing numbers
    // return to the document's default size.
    chars.half_points = has_param && param > 0 ? std::min(param, 32767) : 0;
  } else if (word == "f") {
    chars.font = has_param ? param : -1;
  } else if (word == "cf") {
    chars.color = has_param ? param : -1;
  } else if (word == "highlight" || word == "cb" || word == "chcbpat") {
    chars.highlight = has_param ? param : -1;
  } else if (word == "plain") {
    // Resets every character property, then goes back to the \deff font, or to none if that has
    // not been read.
    chars = CharState{};
    chars.font = default_font_;
  } else if (word == "u") {
    int unit = param < 0 ? param + 65536 : param;
    AddText(unit >= 0 && unit <= 0xFFFF ? QString(QChar(static_cast<char16_t>(unit)))
                                        : QString(QChar(QChar::ReplacementCharacter)));
    // Run drops this many characters from the tokens that follow, the plain substitutes for
    // readers without Unicode.
    unicode_skip_left_ = group().unicode_skip;
  } else if (word == "uc") {
    group().unicode_skip = std::clamp(param, 0, kMaxUnicodeSkip);
  } else if (word == "ansicpg") {
    std::string name = CodePageName(param);
    // A number that names no code page leaves the earlier choice, or the fallback from the
    // options, in force.
    if (!name.empty()) document_code_page_ = name;
  } else if (word == "deff") {
    default_font_ = param;
    // A font chosen before \deff is kept; only a state without one takes the default.
    if (chars.font < 0) chars.font = param;
  } else if (word == "pard") {
    SetAlignment(Qt::AlignLeft);
  } else if (word == "ql") {
    SetAlignment(Qt::AlignLeft);
  } else if (word == "qr") {
    SetAlignment(Qt::AlignRight);
  } else if (word == "qc") {
    SetAlignment(Qt::AlignHCenter);
  } else if (word == "qj") {
    SetAlignment(Qt::AlignJustify);
  } else if (word == "emdash") {
    AddText(QString(QChar(0x2014)));
  } else if (word == "endash") {
    AddText(QString(QChar(0x2013)));
  } else if (word == "bullet") {
    AddText(QString(QChar(0x2022)));
  } else if (word == "lquote") {
    AddText(QString(QChar(0x2018)));
  } else if (word == "rquote") {
    AddText(QString(QChar(0x2019)));
  } else if (word == "ldblquote") {
    AddText(QString(QChar(0x201C)));
  } else if (word == "rdblquote") {
    AddText(QString(QChar(0x201D)));
  } else if (word == "emspace") {
    AddText(QString(QChar(0x2003)));
  } else if (word == "enspace") {
    AddText(QString(QChar(0x2002)));
  }
  // Every other word changes nothing this reader shows.
}

void Reader::ControlSymbol(char symbol) {
  switch (group().destination) {
    case Destination::kText:
      switch (symbol) {
        case '\\':
        case '{':
        case '}':
          // Passed on as an unescaped byte so that it joins the raw text around it instead of
          // splitting a run.
          TextBytes(std::string_view(&symbol, 1), false);
          break;
        case '~':
          AddText(QString(QChar(0x00A0)));
          break;
        case '_':
          AddText(QString(QChar(0x2011)));
          break;
        case '\n':
          NewParagraph();
          break;
        case '\t':
          AddText(QStringLiteral("\t"));
          break;
        default:  // \- optional hyphen, \| \: and broken escapes show nothing
          break;
      }
      break;
    case Destination::kFontTable:
    case Destination::kColorTable:
      // A font name may contain these characters, so they go the same way as its other bytes.
      if (symbol == '\\' || symbol == '{' || symbol == '}')
        TextBytes(std::string_view(&symbol, 1), false);
      break;
    default:
      break;
  }
}

void Reader::TextBytes(std::string_view bytes, bool escaped) {
  switch (group().destination) {
    case Destination::kText:
      AddBytes(bytes, escaped);
      break;
    case Destination::kFontTable:
      FontTableBytes(bytes);
      break;
    case Destination::kColorTable:
      ColorTableBytes(bytes);
      break;
    case Destination::kPicture:
      // In a picture, \'hh is a finished data byte, while plain text holds hex digits still to be
      // paired.
      if (escaped) {
        PictureBytes(bytes);
      } else {
        PictureHex(bytes);
      }
      break;
    case Destination::kSkip:
      break;
  }
}

// --- font and colour tables ---------------------------------------------------

void Reader::FontTableWord(std::string_view word, int param) {
  if (word == "f") {
    // Entries may follow one another without a group or a semicolon, so a new number first stores
    // the font before it.
    FinishFont();
    font_id_ = param;
    font_charset_code_page_ = 0;
    font_name_bytes_.clear();
  } else if (word == "fcharset") {
    font_charset_code_page_ = CharsetCodePage(param);
  } else if (word == "cpg") {
    // Takes the place of a code page from \fcharset; of the two words, the later one counts.
    font_charset_code_page_ = param;
  }
}

void Reader::FontTableBytes(std::string_view bytes) {
  for (char c : bytes) {
    if (c == ';') {
      FinishFont();
    } else if (font_id_ >= 0 && font_name_bytes_.size() < kMaxFontNameBytes) {
      font_name_bytes_ += c;
    }
  }
}

// Stores the font being read, if there is one. For \f0\fcharset134 \'cb\'ce\'cc\'e5; the charset
// gives 936, so the four bytes are decoded as GB18030 and font 0 becomes 宋体.
void Reader::FinishFont() {
  if (font_id_ < 0) return;
  if (fonts_.size() < kMaxTableEntries || fonts_.count(font_id_)) {
    std::string code_page = font_charset_code_page_ ? CodePageName(font_charset_code_page_) : "";
    // No font is stored under a negative number, so -1 asks for the document's own code page.
    if (code_page.empty()) code_page = CodePageFor(-1);
    std::optional<std::string> name = textnum::AnsiToUtf8Lossy(font_name_bytes_, code_page);
    Font font;
    font.family = QString::fromUtf8(name ? *name : std::string()).trimmed();
    // The font keeps its code page because text set in it is decoded with that page too. 0 leaves
    // the choice to the document.
    font.code_page = font_charset_code_page_;
    fonts_[font_id_] = font;
  }
  // Marks the entry as done, so a semicolon followed by a closing brace stores it once.
  font_id_ = -1;
  font_name_bytes_.clear();
}

void Reader::ColorTableWord(std::string_view word, int param) {
  int value = std::clamp(param, 0, 255);
  if (word == "red") {
    red_ = value, color_given_ = true;
  } else if (word == "green") {
    green_ = value, color_given_ = true;
  } else if (word == "blue") {
    blue_ = value, color_given_ = true;
  }
}

void Reader::ColorTableBytes(std::string_view bytes) {
  for (char c : bytes) {
    // A semicolon closes an entry, even an empty one. In \colortbl;\red255\green0\blue0; the first
    // entry is the automatic colour at index 0 and red gets index 1, the number that \cf1 uses.
    if (c != ';') continue;
    if (colors_.size() < kMaxTableEntries)
      colors_.push_back(color_given_ ? QColor(red_, green_, blue_) : QColor());  // invalid: auto
    red_ = green_ = blue_ = 0;
    // Tells an entry without colour words, which is automatic, from an explicit black with three
    // zeros.
    color_given_ = false;
  }
}

// --- pictures ----------------------------------------------------------------

void Reader::PictureWord(std::string_view word, bool has_param, int param) {
  if (word == "pngblip") {
    picture_.kind = Picture::Kind::kPng;
  } else if (word == "jpegblip") {
    picture_.kind = Picture::Kind::kJpeg;
  } else if (word == "emfblip" || word == "wmetafile" || word == "dibitmap" || word == "wbitmap" ||
             word == "macpict" || word == "pmmetafile") {
    // These formats are recognised but not decoded: their data is ignored and the picture is left
    // out.
    picture_.kind = Picture::Kind::kOther;
  } else if (word == "picwgoal") {
    picture_.goal_width = std::max(param, 0);
  } else if (word == "pichgoal") {
    picture_.goal_height = std::max(param, 0);
  } else if (word == "picw") {
    picture_.width = std::max(param, 0);
  } else if (word == "pich") {
    picture_.height = std::max(param, 0);
  } else if (word == "picscalex") {
    // A missing, zero or negative scale means full size, and 10000 per cent is the most that is
    // taken.
    picture_.scale_x = has_param && param > 0 ? std::min(param, 10000) : 100;
  } else if (word == "picscaley") {
    picture_.scale_y = has_param && param > 0 ? std::min(param, 10000) : 100;
  }
}

void Reader::PictureHex(std::string_view text) {
  // Nothing is gathered before \pngblip or \jpegblip has been read.
  if (picture_.kind != Picture::Kind::kPng && picture_.kind != Picture::Kind::kJpeg) return;
  for (char c : text) {
    int value = HexValue(c);
    if (value < 0) continue;  // blanks and stray characters between the digits
    if (picture_.high_nibble < 0) {
      // Kept from call to call, because the lexer splits the digits at each line break and a pair
      // may lie across two tokens. 8 and then 9 give the byte 0x89.
      picture_.high_nibble = value;
      continue;
    }
    if (picture_.data.size() < kMaxPictureBytes) {
      picture_.data += static_cast<char>(picture_.high_nibble * 16 + value);
    } else {
      picture_.too_large = true;
    }
    picture_.high_nibble = -1;
  }
}

void Reader::PictureBytes(std::string_view bytes) {
  if (picture_.kind != Picture::Kind::kPng && picture_.kind != Picture::Kind::kJpeg) return;
  // Raw data that does not fit is refused as a whole, not cut to the space left.
  if (picture_.data.size() + bytes.size() > kMaxPictureBytes) {
    picture_.too_large = true;
    return;
  }
  picture_.data.append(bytes);
}

// Decodes the gathered data and inserts it as one image character. A picture that is empty, too
// large, unreadable or over a limit is left out, and the text goes on without it.
void Reader::FinishPicture() {
  // Reset before the checks, so that each early return leaves the reader ready for the next
  // picture.
  picture_depth_ = 0;
  Picture picture = std::move(picture_);
  picture_ = Picture{};
  bool readable = picture.kind == Picture::Kind::kPng || picture.kind == Picture::Kind::kJpeg;
  if (!readable || picture.too_large || picture.data.empty() || pictures_ >= kMaxPictures) return;

  // The array only points into picture.data without copying it, so the picture must outlive the
  // buffer and the reader below.
  QByteArray bytes =
      QByteArray::fromRawData(picture.data.data(), static_cast<qsizetype>(picture.data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, picture.kind == Picture::Kind::kPng ? "png" : "jpeg");
  // The size comes from the image header before anything is decoded, so a small file that claims
  // huge dimensions is turned away before memory is spent on its pixels.
  QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return;
  qint64 pixels = qint64{size.width()} * size.height();
  // The budget covers the whole document. Only pictures that decode are charged to it, and one
  // that does not fit leaves room for a smaller one later.
  if (pixels > options_.max_picture_pixels - picture_pixels_) return;
  QImage image = reader.read();
  if (image.isNull()) return;
  picture_pixels_ += pixels;
  ++pictures_;

  // Named by content, so that documents appended to one another share names
  // only for the same picture.
  QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
  QString name = QStringLiteral("rtfpict:") + QString::fromLatin1(digest);
  doc_.addResource(QTextDocument::ImageResource, QUrl(name), QVariant(image));

  // At 96 dots per inch a pixel is 15 twips: \picwgoal1500 gives 100 pixels, and \picscalex50
  // halves that to 50. A dots value of zero or less counts as 96.
  double twips_per_pixel = 1440.0 / (options_.logical_dpi > 0 ? options_.logical_dpi : 96.0);
  double width = picture.goal_width > 0 ? picture.goal_width / twips_per_pixel : image.width();
  double height = picture.goal_height > 0 ? picture.goal_height / twips_per_pixel : image.height();
  // Each side is clamped on its own, so a tiny goal still shows one pixel, and an extreme one may
  // change the proportions.
  width = std::clamp(width * picture.scale_x / 100.0, 1.0, kMaxPictureSide);
  height = std::clamp(height * picture.scale_y / 100.0, 1.0, kMaxPictureSide);

  QTextImageFormat format;
  format.setName(name);
  format.setWidth(width);
  format.setHeight(height);
  // Text still waiting belongs before the image. Flushing it can use up the character limit, hence
  // the test of ended_ that follows.
  FlushRun();
  if (ended_ || !Room(1)) return;
  cursor_.insertImage(format);
  ++characters_;
}

// --- text runs ----------------------------------------------------------------

void Reader::SetAlignment(Qt::Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  FlushRun();
  QTextBlockFormat block = cursor_.blockFormat();
  block.setAlignment(alignment);
  // Applies to the whole paragraph at the cursor, including text already in it. NewParagraph
  // copies the block format, so the alignment lasts until another word changes it.
  cursor_.setBlockFormat(block);
}

// The font's own code page comes first, then the document's \ansicpg, then the fallback from the
// options. A number without a name moves on to the next choice.
std::string Reader::CodePageFor(int font) const {
  if (auto it = fonts_.find(font); it != fonts_.end() && it->second.code_page != 0) {
    std::string name = CodePageName(it->second.code_page);
    if (!name.empty()) return name;
  }
  return document_code_page_.empty() ? options_.fallback_code_page : document_code_page_;
}

void Reader::AddBytes(std::string_view bytes, bool escaped) {
  const CharState& chars = group().chars;
  // Bytes already waiting were read under the old state and must be inserted with it before
  // run_chars_ changes.
  if (!(chars == run_chars_)) {
    FlushRun();
    run_chars_ = chars;
  }
  std::string code_page = CodePageFor(chars.font);
  // Waiting bytes are decoded in one go, so they must share one code page and be all raw or all
  // escaped.
  if (!pending_bytes_.empty() && (escaped != pending_escaped_ || code_page != pending_code_page_))
    FlushBytes();
  pending_escaped_ = escaped;
  pending_code_page_ = std::move(code_page);
  pending_bytes_.append(bytes);
}

void Reader::AddText(const QString& text) {
  const CharState& chars = group().chars;
  if (!(chars == run_chars_)) {
    FlushRun();
    run_chars_ = chars;
  }
  // Bytes read earlier have to be decoded into the run first, or the new text would stand before
  // them.
  FlushBytes();
  run_text_ += text;
}

void Reader::FlushBytes() {
  if (pending_bytes_.empty()) return;
  if (IsAscii(pending_bytes_)) {
    run_text_ +=
        QString::fromLatin1(pending_bytes_.data(), static_cast<qsizetype>(pending_bytes_.size()));
  } else {
    // Raw bytes above 0x7F are UTF-8 when they read as UTF-8 (a stored text
    // converted as a whole), else bytes of the code page, as \'hh always are.
    bool decoded = false;
    // Escaped bytes skip the UTF-8 attempt, since a pair from a code page can also happen to be
    // valid UTF-8.
    if (!pending_escaped_) {
      QStringDecoder utf8(QStringDecoder::Utf8);
      QString text = utf8(
          QByteArrayView(pending_bytes_.data(), static_cast<qsizetype>(pending_bytes_.size())));
      if (!utf8.hasError()) {
        run_text_ += text;
        decoded = true;
      }
    }
    if (!decoded) {
      std::optional<std::string> utf8 =
          textnum::AnsiToUtf8Lossy(pending_bytes_, pending_code_page_);
      // When the code page gives no result, the fallback page and then CP1252 are tried. If none
      // of them gives one, the bytes add nothing.
      if (!utf8) utf8 = textnum::AnsiToUtf8Lossy(pending_bytes_, options_.fallback_code_page);
      if (!utf8) utf8 = textnum::AnsiToUtf8Lossy(pending_bytes_, "CP1252");
      run_text_ += QString::fromUtf8(utf8 ? *utf8 : std::string());
    }
  }
  pending_bytes_.clear();
}

// Decodes what is waiting, filters it and inserts it with the format of run_chars_. Callers that
// change the state do so afterwards.
void Reader::FlushRun() {
  FlushBytes();
  if (run_text_.isEmpty()) return;
  QString text = CleanText(run_text_);
  run_text_.clear();
  // With a limit of 10 and 8 characters shown, a run of 5 is cut to 2; Room has then already ended
  // the reading.
  if (!Room(text.size())) text.truncate(std::max(0ll, options_.max_characters - characters_));
  cursor_.insertText(text, FormatFor(run_chars_));
  characters_ += text.size();
}

void Reader::NewParagraph() {
  const CharState& chars = group().chars;
  if (!(chars == run_chars_)) {
    FlushRun();
    run_chars_ = chars;
  }
  FlushRun();
  // The flush above may have reached the character limit, and then no further paragraph is opened.
  if (ended_) return;
  // The count starts at 1 for the paragraph an empty document already has, so a limit of 2 allows
  // one break, and the next one ends the text with the ellipsis.
  if (paragraphs_ >= options_.max_paragraphs) {
    truncated_ = ended_ = true;
    return;
  }
  // The new block takes over the alignment and also the character format, so a paragraph that
  // stays empty still has the right height.
  cursor_.insertBlock(cursor_.blockFormat(), FormatFor(chars));
  ++paragraphs_;
}

// Sets only the properties the state names; the others stay unset and follow the document's
// defaults.
QTextCharFormat Reader::FormatFor(const CharState& chars) const {
  QTextCharFormat format;
  if (chars.bold) format.setFontWeight(QFont::Bold);
  if (chars.italic) format.setFontItalic(true);
  if (chars.underline) format.setFontUnderline(true);
  if (chars.strike) format.setFontStrikeOut(true);
  if (chars.half_points > 0)
    format.setFontPointSize(std::min(chars.half_points / 2.0, kMaxPointSize));
  if (auto it = fonts_.find(chars.font); it != fonts_.end() && !it->second.family.isEmpty())
    format.setFontFamilies(QStringList{it->second.family});
  // A negative index, or one past the table, gives an invalid colour, just as an automatic entry
  // does, and the callers below leave the property unset.
  auto color = [this](int index) {
    return index >= 0 && static_cast<std::size_t>(index) < colors_.size() ? colors_[index]
                                                                          : QColor();
  };
  if (QColor c = color(chars.color); c.isValid()) format.setForeground(c);
  // Index 0 of \highlight means "no highlight".
  if (QColor c = color(chars.highlight); c.isValid() && chars.highlight > 0)
    format.setBackground(c);
  return format;
}

}  // namespace

// Only the first five bytes count, and a shorter or empty text is simply not RTF. A space or line
// break in front makes the text plain.
bool IsRtf(std::string_view stored) { return stored.substr(0, 5) == "{\\rtf"; }

// Whatever the document held is replaced. The undo setting is put back at the end, but switching
// it off discards the earlier history.
void LoadRichText(std::string_view stored, QTextDocument& doc, const RichTextOptions& options) {
  bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);  // a loaded text is not an edit
  doc.clear();
  if (!IsRtf(stored)) {
    // Plain text is read as UTF-8; the fallback code page is not used here.
    QString text = QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    qsizetype end = std::min<qsizetype>(text.size(), std::max(0ll, options.max_characters));
    long long lines = 1;
    for (qsizetype i = 0; i < end; ++i) {
      // Lowering end also stops the loop. With a limit of 2 lines, a, b and c on separate lines
      // are cut at the second line break, leaving a and b with the ellipsis after b.
      if (text[i] == u'\n' && ++lines > options.max_paragraphs) end = i;
    }
    if (end < text.size()) {
      text.truncate(end);
      text += QChar(0x2026);
    }
    doc.setPlainText(text);
  } else {
    Reader(stored, doc, options).Run();
  }
  doc.setUndoRedoEnabled(undo);
}

}  // namespace pingfen::richtext
