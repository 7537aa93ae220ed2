// A sheet's rules beyond its cells, as both formats keep them: data
// validation, the autofilter's criteria, rows grouped in an outline; and
// the finer parts of a chart (titles, legend, series, data labels).
#pragma once

#include <pugixml.hpp>
#include <string>

#include "office/document.h"
#include "office/package.h"

namespace pingfen::office {

// Excel's dataValidations of a worksheet, and the ones newer Excel keeps
// in its extension list (lists from another sheet); each range kept costs
// the budget.
Problem ReadExcelValidations(pugi::xml_node worksheet, Sheet& sheet, WorkBudget& budget);
// The filterColumn elements of a worksheet's autoFilter.
void ReadExcelFilterCriteria(pugi::xml_node auto_filter, Sheet& sheet);

// ODF's content validations: `spreadsheet` holds their definitions, the
// table's cells name theirs; the cells each covers are gathered as
// rectangles (a repeat is one), each costing the budget.
Problem ReadOdsValidations(pugi::xml_node spreadsheet, pugi::xml_node table, Sheet& sheet,
                           WorkBudget& budget);
// The filter conditions of a database range over `range`.
void ReadOdsFilterCriteria(pugi::xml_node database_range, const CellRange& range, Sheet& sheet);
// The rows inside a table's row groups (repeats counted, at most a sheet).
int OdsGroupedRows(pugi::xml_node table);

// A chart's title, axis titles, legend, series and data labels: Excel's
// from the chart space and the plot area's chart element (`kind`) the
// chart is, ODF's from the chart object's document and its chart:chart.
void ReadExcelChartParts(pugi::xml_node chart_space, pugi::xml_node kind, Chart& chart);
void ReadOdfChartParts(pugi::xml_node object_root, pugi::xml_node chart_node, Chart& chart);
// The function a SUBTOTAL formula names: sum, average, count, max, min,
// product, other; "" for a formula without SUBTOTAL.
std::string SubtotalFunction(const std::string& formula);

// Series named by a cell whose text the chart does not keep take it from
// the workbook's cells.
void NameSeriesFromCells(Workbook& workbook);

}  // namespace pingfen::office
