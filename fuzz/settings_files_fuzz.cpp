// libFuzzer target for the parameter file "RunTorvex.xml" and the
// configuration file "config.xml": load, then read every node the module
// asks for, as the readers do.
#include "fuzz_input.h"
#include "runcontrol/xml_file.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pugi::xml_document document;
  if (!runcontrol::LoadXml(fuzz::AsText(data, size), document)) return 0;
  for (const char* xpath : {"//Paras/IsNet", "//Paras/GradeDesc", "//Paras/Demo", "//Paras/SvrName",
                            "//Paras/Grade", "//Paras/SubjectCode", "//Paras/IsOperation",
                            "//config/DemoPath", "//config/*", "//*", "/"}) {
    const std::string text = runcontrol::SelectText(document, xpath).value_or("");
    try {
      if (textnum::IsNumeric(text)) textnum::ToInt32(textnum::ToNumber(text));
    } catch (const textnum::Error&) {
    }
  }
  return 0;
}
