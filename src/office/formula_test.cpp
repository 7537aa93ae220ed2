/*
 * Checks the three formula functions through their text results. Normalisation is tested by
 * comparing two normalised spellings with each other, not with a fixed string, so its exact output
 * form stays free to change. The ODF conversion and the shifting of shared formulas are compared
 * with literal output.
 */
#include "office/formula.h"

#include <gtest/gtest.h>

namespace pingfen::office {
namespace {

struct Spelling {
  const char* written;
  const char* standard;
  // False rows guard against normalising too much, which would accept wrong answers.
  bool same;
};

// Spellings of one formula on the sheet "预算" that must (or must not) meet.
TEST(FormulaTest, SpellingsOfOneFormulaMeet) {
  const Spelling cases[] = {
      {"=SUM(A1:A5)", "=SUM(A1:A5)", true},
      {"=sum(a1:a5)", "=SUM(A1:A5)", true},
      {"= SUM ( A1 : A5 )", "=SUM(A1:A5)", true},
      {"SUM(A1:A5)", "=SUM(A1:A5)", true},
      {"=SUM($A$1:$A5)", "=SUM(A1:A5)", true},
      {"=SUM(预算!A1:A5)", "=SUM(A1:A5)", true},
      {"=SUM('预算'!A1:A5)", "=SUM(A1:A5)", true},
      {"=SUM(A5:A1)", "=SUM(A1:A5)", true},
      {"=SUM(A1;A2)", "=SUM(A1,A2)", true},
      {"=_xlfn.STDEV.S(A1:A5)", "=STDEV.S(A1:A5)", true},
      {"=SUM(A1:A1)", "=SUM(A1)", true},
      {"of:=SUM([.A1:.A5])", "=SUM(A1:A5)", true},
      // Different formulas stay different.
      {"=SUM(A1:A4)", "=SUM(A1:A5)", false},
      {"=SUM(其他!A1:A5)", "=SUM(A1:A5)", false},
      {"=A1+A2+A3+A4+A5", "=SUM(A1:A5)", false},
      {"=AVERAGE(A1:A5)", "=SUM(A1:A5)", false},
      // String literals keep their letter case and blanks.
      {"=IF(A1>0,\"Yes\",\"\")", "=if(a1>0,\"Yes\",\"\")", true},
      {"=IF(A1>0,\"yes\",\"\")", "=IF(A1>0,\"Yes\",\"\")", false},
      {"=IF(A1>0,\"a b\",\"\")", "=IF(A1>0,\"ab\",\"\")", false},
  };
  for (const auto& c : cases) {
    // Both sides get the same own sheet, so 预算! drops out while 其他! stays and makes the formulas
    // differ. The message shows the normalised text of the written form.
    EXPECT_EQ(NormalizeFormula(c.written, "预算") == NormalizeFormula(c.standard, "预算"), c.same)
        << c.written << " vs " << c.standard << ": " << NormalizeFormula(c.written, "预算");
  }
}

// The ";" stays in the last case because only NormalizeFormula turns it into a comma.
TEST(FormulaTest, OdfReferencesBecomeExcelOnes) {
  EXPECT_EQ(OdfFormulaToExcel("of:=SUM([.B2:.B6])"), "=SUM(B2:B6)");
  EXPECT_EQ(OdfFormulaToExcel("of:=[Sheet2.A1]*2"), "=Sheet2!A1*2");
  EXPECT_EQ(OdfFormulaToExcel("of:=SUM([$Sheet2.$A$1:.$B$2])"), "=SUM(Sheet2!$A$1:$B$2)");
  EXPECT_EQ(OdfFormulaToExcel("of:=IF([.A1]>0;\"[x]\";\"\")"), "=IF(A1>0;\"[x]\";\"\")");
}

// Arguments are rows, then columns. With (2, 1), $B2 becomes $B4 and B$1 becomes C$1, as each "$"
// holds its own part.
TEST(FormulaTest, SharedFormulasMoveTheirRelativeReferences) {
  EXPECT_EQ(ShiftFormula("SUM(B2:B6)", 0, 1), "SUM(C2:C6)");
  EXPECT_EQ(ShiftFormula("$B2*B$1+$C$3", 2, 1), "$B4*C$1+$C$3");
  EXPECT_EQ(ShiftFormula("LOG10(A1)", 1, 0), "LOG10(A2)");  // a function name is no cell
  EXPECT_EQ(ShiftFormula("A1", -1, 0), "#REF!");
}

}  // namespace
}  // namespace pingfen::office
