-- The setup table (sysdata/info.mdb, tbl_setup) an installed copy starts
-- with: no base score, no automatic hand-in of the results window.
create table tbl_setup (C_FLDNAME TEXT, C_FLDVALUE TEXT);
insert into tbl_setup values ('basescore', '0');
insert into tbl_setup values ('showpingtime', '0');
