// ksbatchtemplate: writes the workbook template of the batch company
// addition (the header row with the real-name columns, which an agent without
// them leaves empty).
//
//   ksbatchtemplate <file>

#include <iostream>

#include <xls/Workbook.h>

#include "company/CompanyBatchRules.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ksbatchtemplate <file>\n";
        return 2;
    }
    company::TBatchOptions options;
    options.RealName = true;
    std::string error;
    if (!xls::WriteXlsx(argv[1], {company::TemplateSheet(options)}, error)) {
        std::cerr << "ksbatchtemplate: " << error << "\n";
        return 1;
    }
    return 0;
}
