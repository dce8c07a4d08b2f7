#!/usr/bin/python3
# Writes sample.xls, the .xls test workbook of the workbook layer's tests
# (needs python3-xlwt). Run from this folder; the result is checked in.
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("名单")
header = ["企业税号", "企业名称", "电子税务局实名制账号", "电子税务局密码"]
for c, h in enumerate(header):
    sheet.write(0, c, h)
# A tax number and a password typed as numbers, Chinese text, a gap.
sheet.write(1, 0, 123456789012345)
sheet.write(1, 1, "南宁市青秀区示例商贸有限公司")
sheet.write(1, 2, "zhangsan")
sheet.write(1, 3, 12345678)
sheet.write(2, 0, "91450100MA5K000001")
sheet.write(2, 1, "柳州示例机械制造有限公司")
sheet.write(2, 3, 1.5)
sheet.write(4, 0, -0.25)
second = book.add_sheet("Sheet2")
second.write(1, 1, "第二页")
book.save("sample.xls")
