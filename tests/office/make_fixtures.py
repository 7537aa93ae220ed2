#!/usr/bin/env python3
"""Makes the office documents the office grader's tests read, with real office
libraries rather than the grader's own code: python3-docx, python3-openpyxl and
python3-odf (Debian), and LibreOffice headless (libreoffice-impress-nogui) for
the one format no Debian library writes (.pptx, converted from the .odp).

The made files are checked in; run this again only to change them:
    tests/office/make_fixtures.py [OUT_FOLDER]   (default: this folder)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from docx import Document
from docx.enum.section import WD_ORIENT
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml.ns import qn
from docx.shared import Cm, Pt, RGBColor
from odf import draw, opendocument, presentation, style, table, text
from openpyxl import Workbook
from openpyxl.chart import BarChart, Reference

OUT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(__file__))


def tiny_png():
    """A 1x1 red PNG."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"\x00\xff\x00\x00")
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def make_docx(path, picture):
    doc = Document()
    section = doc.sections[0]
    section.orientation = WD_ORIENT.LANDSCAPE
    section.page_width, section.page_height = Cm(29.7), Cm(21.0)
    section.top_margin = Cm(2.5)
    section.left_margin = Cm(3)
    section.header.paragraphs[0].text = "公司内部资料"
    section.footer.paragraphs[0].text = "机密文件"

    title = doc.add_heading(level=1)
    title.alignment = WD_ALIGN_PARAGRAPH.CENTER
    run = title.add_run("年度工作报告")
    run.bold = True
    run.font.size = Pt(16)
    run.font.color.rgb = RGBColor(0xFF, 0x00, 0x00)
    run.font.name = "SimHei"
    run._element.rPr.rFonts.set(qn("w:eastAsia"), "黑体")

    body = doc.add_paragraph("本年度公司业务")
    emphasis = body.add_run("稳步增长")
    emphasis.italic = True
    emphasis.underline = True
    body.add_run("，利润创历史新高。")
    body.paragraph_format.first_line_indent = Pt(21)
    body.paragraph_format.line_spacing = 1.5
    body.paragraph_format.space_after = Pt(6)
    body.paragraph_format.left_indent = Cm(1)

    plain = doc.add_paragraph("下一年度的计划如下。")
    plain.alignment = WD_ALIGN_PARAGRAPH.JUSTIFY

    grid = doc.add_table(rows=3, cols=2)
    for r, row in enumerate([("项目", "金额"), ("收入", "120"), ("支出", "80")]):
        for c, value in enumerate(row):
            grid.cell(r, c).text = value
    doc.add_picture(picture, width=Cm(2))
    doc.save(path)


def make_xlsx(path):
    book = Workbook()
    sheet = book.active
    sheet.title = "预算"
    sheet["A1"] = "年度预算"
    sheet.merge_cells("A1:C1")
    rows = [("房租", 5000), ("工资", 3000), ("水电", 800), ("办公", 500), ("其他", 200)]
    for i, (name, amount) in enumerate(rows, start=2):
        sheet.cell(row=i, column=1, value=name)
        sheet.cell(row=i, column=2, value=amount)
        sheet.cell(row=i, column=3, value=amount / 9500).number_format = "0.00%"
    sheet["A7"] = "合计"
    sheet["B7"] = "=sum($B$2:B6)"
    sheet["B7"].number_format = "#,##0.00"
    sheet["C7"] = "=B7*2"
    sheet.column_dimensions["A"].width = 20
    chart = BarChart()
    chart.type = "col"
    chart.add_data(Reference(sheet, min_col=2, min_row=2, max_row=6))
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=6))
    sheet.add_chart(chart, "E2")
    book.create_sheet("说明")["A1"] = "单位：元"
    book.save(path)


def make_odt(path, picture):
    doc = opendocument.OpenDocumentText()
    layout = style.PageLayout(name="Page")
    layout.addElement(style.PageLayoutProperties(
        pagewidth="21cm", pageheight="29.7cm", printorientation="portrait",
        margintop="2cm", marginbottom="2cm", marginleft="2.5cm", marginright="2.5cm"))
    doc.automaticstyles.addElement(layout)
    master = style.MasterPage(name="Standard", pagelayoutname=layout)
    header = style.Header()
    header.addElement(text.P(text="公司内部资料"))
    master.addElement(header)
    footer = style.Footer()
    footer.addElement(text.P(text="机密文件"))
    master.addElement(footer)
    doc.masterstyles.addElement(master)

    heading = style.Style(name="Heading_20_1", displayname="Heading 1", family="paragraph")
    heading.addElement(style.TextProperties(fontsize="16pt", fontweight="bold", fontweightasian="bold",
                                            fontfamily="黑体", fontfamilyasian="黑体",
                                            color="#ff0000"))
    heading.addElement(style.ParagraphProperties(textalign="center"))
    doc.styles.addElement(heading)
    body_style = style.Style(name="P1", family="paragraph")
    body_style.addElement(style.ParagraphProperties(textindent="0.741cm", lineheight="150%",
                                                    marginbottom="0.212cm", marginleft="1cm"))
    body_style.addElement(style.TextProperties(fontsize="10.5pt"))
    doc.automaticstyles.addElement(body_style)
    emphasis = style.Style(name="T1", family="text")
    emphasis.addElement(style.TextProperties(fontstyle="italic", textunderlinestyle="solid"))
    doc.automaticstyles.addElement(emphasis)

    doc.text.addElement(text.H(outlinelevel=1, stylename=heading, text="年度工作报告"))
    body = text.P(stylename=body_style, text="本年度公司业务")
    body.addElement(text.Span(stylename=emphasis, text="稳步增长"))
    body.addText("，利润创历史新高。")
    doc.text.addElement(body)
    doc.text.addElement(text.P(text="下一年度的计划如下。"))

    grid = table.Table(name="表格1")
    grid.addElement(table.TableColumn(numbercolumnsrepeated=2))
    for row_values in [("项目", "金额"), ("收入", "120"), ("支出", "80")]:
        row = table.TableRow()
        for value in row_values:
            cell = table.TableCell()
            cell.addElement(text.P(text=value))
            row.addElement(cell)
        grid.addElement(row)
    doc.text.addElement(grid)

    href = doc.addPicture(picture)
    frame = draw.Frame(width="2cm", height="2cm", anchortype="as-char")
    frame.addElement(draw.Image(href=href))
    holder = text.P()
    holder.addElement(frame)
    doc.text.addElement(holder)
    doc.save(path)


def make_ods(path):
    doc = opendocument.OpenDocumentSpreadsheet()
    wide = style.Style(name="co1", family="table-column")
    wide.addElement(style.TableColumnProperties(columnwidth="2.778cm"))
    doc.automaticstyles.addElement(wide)
    two_places = __import__("odf.number", fromlist=["number"])
    fmt = two_places.NumberStyle(name="N2")
    fmt.addElement(two_places.Number(decimalplaces="2", minintegerdigits="1", grouping="true"))
    doc.automaticstyles.addElement(fmt)
    money = style.Style(name="ce1", family="table-cell", datastylename="N2")
    doc.automaticstyles.addElement(money)

    sheet = table.Table(name="预算")
    sheet.addElement(table.TableColumn(stylename=wide))
    sheet.addElement(table.TableColumn(numbercolumnsrepeated=2))

    def row_of(*cells):
        row = table.TableRow()
        for cell in cells:
            row.addElement(cell)
        sheet.addElement(row)

    def text_cell(value, **extra):
        cell = table.TableCell(valuetype="string", **extra)
        cell.addElement(text.P(text=value))
        return cell

    def number_cell(value, **extra):
        cell = table.TableCell(valuetype="float", value=value, **extra)
        cell.addElement(text.P(text=str(value)))
        return cell

    row_of(text_cell("年度预算", numbercolumnsspanned=3), table.CoveredTableCell(numbercolumnsrepeated=2))
    for name, amount in [("房租", 5000), ("工资", 3000), ("水电", 800), ("办公", 500), ("其他", 200)]:
        row_of(text_cell(name), number_cell(amount))
    total = table.TableCell(valuetype="float", value=9500, formula="of:=SUM([.B2:.B6])", stylename=money)
    total.addElement(text.P(text="9,500.00"))
    row_of(text_cell("合计"), total)
    doc.spreadsheet.addElement(sheet)
    doc.save(path)


def make_odp(path, picture):
    doc = opendocument.OpenDocumentPresentation()
    layout = style.PageLayout(name="PM1")
    layout.addElement(style.PageLayoutProperties(pagewidth="28cm", pageheight="15.75cm",
                                                 printorientation="landscape"))
    doc.automaticstyles.addElement(layout)
    master = style.MasterPage(name="Default", pagelayoutname=layout)
    doc.masterstyles.addElement(master)
    fade = style.Style(name="dp1", family="drawing-page")
    fade.addElement(style.DrawingPageProperties(transitiontype="automatic", type="fade",
                                                subtype="crossfade", duration="PT1S"))
    doc.automaticstyles.addElement(fade)

    # Page layouts as LibreOffice writes them: without one, its import takes
    # the frames for plain text boxes rather than placeholders.
    def page_layout(name, *kinds):
        layout = style.PresentationPageLayout(name=name)
        for i, kind in enumerate(kinds):
            layout.addElement(presentation.Placeholder(object=kind, x="2cm", y="%dcm" % (1 + 4 * i),
                                                       width="24cm", height="3cm"))
        doc.styles.addElement(layout)
        return name

    outline_style = style.Style(name="pr1", family="presentation")
    doc.automaticstyles.addElement(outline_style)
    title_slide = page_layout("AL1T0", "title", "subtitle")
    title_content = page_layout("AL2T1", "title", "outline")
    title_only = page_layout("AL3T19", "title")

    def frame(kind, value, y):
        shape = draw.Frame(width="24cm", height="3cm", x="2cm", y=y, layer="layout",
                           usertransformed="true", stylename=outline_style, **{"class": kind})
        box = draw.TextBox()
        for line in value:
            box.addElement(text.P(text=line))
        shape.addElement(box)
        return shape

    first = draw.Page(name="page1", masterpagename=master, presentationpagelayoutname=title_slide)
    first.addElement(frame("title", ["年度工作汇报"], "2cm"))
    first.addElement(frame("subtitle", ["市场部"], "6cm"))
    doc.presentation.addElement(first)

    second = draw.Page(name="page2", masterpagename=master, stylename=fade,
                       presentationpagelayoutname=title_content)
    second.addElement(frame("title", ["主要成绩"], "1cm"))
    second.addElement(frame("outline", ["销售额增长20%", "新增客户50家"], "4cm"))
    href = doc.addPicture(picture)
    image = draw.Frame(width="4cm", height="4cm", x="20cm", y="8cm")
    image.addElement(draw.Image(href=href))
    second.addElement(image)
    doc.presentation.addElement(second)

    third = draw.Page(name="page3", masterpagename=master, presentationpagelayoutname=title_only)
    third.addElement(frame("title", ["谢谢"], "5cm"))
    doc.presentation.addElement(third)
    doc.save(path)


def convert(source, target_extension, out_folder):
    """LibreOffice headless conversion, in a throwaway profile."""
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", target_extension, "--outdir", out_folder, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        picture = os.path.join(work, "dot.png")
        with open(picture, "wb") as f:
            f.write(tiny_png())
        make_docx(os.path.join(OUT, "report.docx"), picture)
        make_xlsx(os.path.join(OUT, "budget.xlsx"))
        make_odt(os.path.join(OUT, "report.odt"), picture)
        make_ods(os.path.join(OUT, "budget.ods"))
        make_odp(os.path.join(OUT, "slides.odp"), picture)
        if shutil.which("soffice"):
            convert(os.path.join(OUT, "slides.odp"), "pptx", OUT)
        else:
            print("soffice not found: slides.pptx left as it is", file=sys.stderr)


if __name__ == "__main__":
    main()
