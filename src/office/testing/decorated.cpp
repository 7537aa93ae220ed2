/*
 * Builds one short three-paragraph text as a Word or an ODF document, decorated or plain. The flag
 * blanks only the property strings, while text, runs and style names stay, so the twins differ in
 * formatting alone. The Word version puts properties directly on runs and paragraphs; the ODF
 * version refers to named styles passed to Odt as a second argument.
 */
#include "office/testing/decorated.h"

#include "office/testing/zip_builder.h"

namespace pingfen::office::testing {

// With `decorated`: 面积m² (², superscript), 水H₂O (₂, subscript), a double underline, a
// strikethrough, a yellow highlight and an orange shading; at least 18 pt
// between the lines of the first paragraph, exactly 20 pt in the second;
// without it the same text plain.
std::string DecoratedDocx(bool decorated) {
  // Each decoration has to pass through here; one written straight into the markup would show up
  // in the plain twin too.
  auto props = [&](const std::string& p) { return decorated ? p : std::string(); };
  auto run = [](const std::string& props, const std::string& text) {
    return "<w:r><w:rPr>" + props + "</w:rPr><w:t>" + text + "</w:t></w:r>";
  };
  // With atLeast and exact, w:line counts twentieths of a point: 360 / 20 = 18 pt and 400 / 20 =
  // 20 pt. Each "2" has its own run so that only the digit is raised or lowered.
  return DocxWithDocument(
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:body><w:p><w:pPr>" +
      props("<w:spacing w:line=\"360\" w:lineRule=\"atLeast\"/>") + "</w:pPr>" + run("", "面积m") +
      run(props("<w:vertAlign w:val=\"superscript\"/>"), "2") + run("", "，水H") +
      run(props("<w:vertAlign w:val=\"subscript\"/>"), "2") + run("", "O，") +
      run(props("<w:u w:val=\"double\"/>"), "双下划线") + run("", "，") +
      run(props("<w:strike/>"), "删除") + run("", "，") +
      run(props("<w:highlight w:val=\"yellow\"/>"), "重点") + run("", "，") +
      run(props("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFC000\"/>"), "底纹") +
      "</w:p><w:p><w:pPr>" + props("<w:spacing w:line=\"400\" w:lineRule=\"exact\"/>") +
      "</w:pPr>" + run("", "固定行距") + "</w:p><w:p>" + run("", "普通") +
      "</w:p></w:body></w:document>");
}

std::string DecoratedOdt(bool decorated) {
  auto props = [&](const std::string& p) { return decorated ? p : std::string(); };
  auto span = [](const char* style, const std::string& text) {
    return std::string("<text:span text:style-name=\"") + style + "\">" + text + "</text:span>";
  };
  // Applies the flag itself, so callers pass the raw properties. The style is defined even when
  // plain, which keeps the spans' references valid.
  auto text_style = [&](const char* name, const std::string& text_props) {
    return std::string("<style:style style:name=\"") + name +
           "\" style:family=\"text\"><style:text-properties " + props(text_props) +
           "/></style:style>";
  };
  // These values mirror the Word ones and must change with them: 18pt for 360, 20pt for 400,
  // #ffff00 for yellow, #ffc000 for FFC000.
  return Odt(
      "<text:p text:style-name=\"P1\">面积m" + span("T3", "2") + "，水H" + span("T4", "2") + "O，" +
          span("T1", "双下划线") + "，" + span("T2", "删除") + "，" + span("T5", "重点") + "，" +
          span("T6", "底纹") +
          "</text:p><text:p text:style-name=\"P2\">固定行距</text:p><text:p>普通</text:p>",
      text_style("T1",
                 "style:text-underline-style=\"solid\" style:text-underline-type=\"double\"") +
          text_style("T2", "style:text-line-through-style=\"solid\"") +
          text_style("T3", "style:text-position=\"super 58%\"") +
          text_style("T4", "style:text-position=\"sub 58%\"") +
          text_style("T5", "fo:background-color=\"#ffff00\"") +
          text_style("T6", "fo:background-color=\"#ffc000\"") +
          "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties " +
          props("style:line-height-at-least=\"18pt\"") +
          "/></style:style><style:style style:name=\"P2\" style:family=\"paragraph\">"
          "<style:paragraph-properties " +
          props("fo:line-height=\"20pt\"") + "/></style:style>");
}

}  // namespace pingfen::office::testing
