-- The grader table (torvex.mdb, tbl_pinginfo) an installed copy starts with:
-- which grader program grades a part of a multi-part convention
-- ("[*flag$weight*]") by the part's flag, compared without regard to letter
-- case. Programs are named relative to the program folder (/opt/pingfen/bin).
-- An operator's edits of /etc/pingfen/torvex.mdb are kept across upgrades.
create table tbl_pinginfo (c_pingflag TEXT, c_pingexe TEXT);
insert into tbl_pinginfo values ('doc', 'pingfen-office-grader');
insert into tbl_pinginfo values ('docx', 'pingfen-office-grader');
insert into tbl_pinginfo values ('odt', 'pingfen-office-grader');
insert into tbl_pinginfo values ('xls', 'pingfen-office-grader');
insert into tbl_pinginfo values ('xlsx', 'pingfen-office-grader');
insert into tbl_pinginfo values ('ods', 'pingfen-office-grader');
insert into tbl_pinginfo values ('ppt', 'pingfen-office-grader');
insert into tbl_pinginfo values ('pptx', 'pingfen-office-grader');
insert into tbl_pinginfo values ('odp', 'pingfen-office-grader');
insert into tbl_pinginfo values ('file', 'checkfile-grader');
