-- 售后服务管理系统: the rows every new shop's database starts with.
--
-- Loaded once, right after schema.sql, into an empty database. Plain INSERT
-- statements only, one row each, valid for SQLite and PostgreSQL alike; key
-- columns are left to the autonumber, so the insertion order below is the row
-- order the program sees (rights positions, column metadata, import map).

-- ---------------------------------------------------------------- operators and roles
-- Admin must be the first operator: UserID 1 is the administrator account that
-- can never be deleted. The empty password is the one the login dialog names.
INSERT INTO admin (UserName, Password, Permit, PartName, Remark, IsUser) VALUES ('Admin', '', 0, '超级管理员', '系统管理员，初始密码为空，请登录后修改', 1);

INSERT INTO T_Part (PartName, Remark) VALUES ('超级管理员', '拥有全部功能权限');
INSERT INTO T_Part (PartName, Remark) VALUES ('普通用户', '日常业务录入，只能删除自己录入的记录');

-- ---------------------------------------------------------------- function list
-- Rights are applied by position: after a login the operator's rights rows are
-- read in insertion order and the n-th row switches the n-th right. The order
-- below is therefore fixed; new functions may only be appended. Codes ascend
-- with the order, a group (two digits) directly before its functions (four
-- digits, starting with the group's code), so the rights tree, which reads by
-- code, lists the rows in the same order.
--   position  2- 6: customers (add, edit, delete, search, export)
--   position  8-10: return visits       12-19: repairs, goods export, complaints
--   position 21-24: printing            26-33: system administration
--   position 33   : see every operator's records
--   code 0813     : prices; decides whether the price columns are listed
INSERT INTO T_System (Code, FunctionName) VALUES ('01', '用户资料');
INSERT INTO T_System (Code, FunctionName) VALUES ('0101', '添加用户');
INSERT INTO T_System (Code, FunctionName) VALUES ('0102', '编辑用户');
INSERT INTO T_System (Code, FunctionName) VALUES ('0103', '删除用户');
INSERT INTO T_System (Code, FunctionName) VALUES ('0104', '用户资料查询');
INSERT INTO T_System (Code, FunctionName) VALUES ('0105', '导出用户数据');
INSERT INTO T_System (Code, FunctionName) VALUES ('02', '回访记录');
INSERT INTO T_System (Code, FunctionName) VALUES ('0201', '添加回访');
INSERT INTO T_System (Code, FunctionName) VALUES ('0202', '编辑回访');
INSERT INTO T_System (Code, FunctionName) VALUES ('0203', '删除回访');
INSERT INTO T_System (Code, FunctionName) VALUES ('03', '维修与投诉');
INSERT INTO T_System (Code, FunctionName) VALUES ('0301', '添加维修记录');
INSERT INTO T_System (Code, FunctionName) VALUES ('0302', '编辑维修记录');
INSERT INTO T_System (Code, FunctionName) VALUES ('0303', '删除维修记录');
INSERT INTO T_System (Code, FunctionName) VALUES ('0304', '维修单查询');
INSERT INTO T_System (Code, FunctionName) VALUES ('0305', '商品资料导出');
INSERT INTO T_System (Code, FunctionName) VALUES ('0306', '添加投诉');
INSERT INTO T_System (Code, FunctionName) VALUES ('0307', '编辑投诉');
INSERT INTO T_System (Code, FunctionName) VALUES ('0308', '删除投诉');
INSERT INTO T_System (Code, FunctionName) VALUES ('04', '报表打印');
INSERT INTO T_System (Code, FunctionName) VALUES ('0401', '用户基础资料打印');
INSERT INTO T_System (Code, FunctionName) VALUES ('0402', '用户信封标签打印');
INSERT INTO T_System (Code, FunctionName) VALUES ('0403', '销售单打印');
INSERT INTO T_System (Code, FunctionName) VALUES ('0404', '维修单打印');
INSERT INTO T_System (Code, FunctionName) VALUES ('05', '系统管理');
INSERT INTO T_System (Code, FunctionName) VALUES ('0501', '用户权限管理');
INSERT INTO T_System (Code, FunctionName) VALUES ('0502', '数据初始化');
INSERT INTO T_System (Code, FunctionName) VALUES ('0503', '选项设置');
INSERT INTO T_System (Code, FunctionName) VALUES ('0504', '导入数据');
INSERT INTO T_System (Code, FunctionName) VALUES ('0505', '数据库备份、恢复');
INSERT INTO T_System (Code, FunctionName) VALUES ('0506', '报表设置');
INSERT INTO T_System (Code, FunctionName) VALUES ('0507', '删除字典项目');
INSERT INTO T_System (Code, FunctionName) VALUES ('0508', '查看所有人的记录');
INSERT INTO T_System (Code, FunctionName) VALUES ('08', '其它权限');
INSERT INTO T_System (Code, FunctionName) VALUES ('0813', '查看价格');

-- ---------------------------------------------------------------- rights of the built-in roles
-- Tag is the state of the node in the rights tree: 1 unticked, 2 ticked,
-- 3 partly ticked (a group with some of its functions ticked; Authority 1).
-- 超级管理员: everything granted.
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '01', '用户资料', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0101', '添加用户', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0102', '编辑用户', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0103', '删除用户', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0104', '用户资料查询', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0105', '导出用户数据', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '02', '回访记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0201', '添加回访', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0202', '编辑回访', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0203', '删除回访', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '03', '维修与投诉', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0301', '添加维修记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0302', '编辑维修记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0303', '删除维修记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0304', '维修单查询', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0305', '商品资料导出', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0306', '添加投诉', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0307', '编辑投诉', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0308', '删除投诉', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '04', '报表打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0401', '用户基础资料打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0402', '用户信封标签打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0403', '销售单打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0404', '维修单打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '05', '系统管理', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0501', '用户权限管理', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0502', '数据初始化', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0503', '选项设置', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0504', '导入数据', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0505', '数据库备份、恢复', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0506', '报表设置', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0507', '删除字典项目', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0508', '查看所有人的记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '08', '其它权限', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('超级管理员', '0813', '查看价格', 1, 2);

-- 普通用户: no deleting customers, no system administration except the import,
-- and only their own records in the lists and searches.
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '01', '用户资料', 1, 3);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0101', '添加用户', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0102', '编辑用户', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0103', '删除用户', 0, 1);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0104', '用户资料查询', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0105', '导出用户数据', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '02', '回访记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0201', '添加回访', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0202', '编辑回访', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0203', '删除回访', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '03', '维修与投诉', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0301', '添加维修记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0302', '编辑维修记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0303', '删除维修记录', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0304', '维修单查询', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0305', '商品资料导出', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0306', '添加投诉', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0307', '编辑投诉', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0308', '删除投诉', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '04', '报表打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0401', '用户基础资料打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0402', '用户信封标签打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0403', '销售单打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0404', '维修单打印', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '05', '系统管理', 1, 3);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0501', '用户权限管理', 0, 1);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0502', '数据初始化', 0, 1);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0503', '选项设置', 0, 1);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0504', '导入数据', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0505', '数据库备份、恢复', 0, 1);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0506', '报表设置', 0, 1);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0507', '删除字典项目', 0, 1);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0508', '查看所有人的记录', 0, 1);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '08', '其它权限', 1, 2);
INSERT INTO T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) VALUES ('普通用户', '0813', '查看价格', 1, 2);

-- ---------------------------------------------------------------- rights of Admin
-- A copy of the 超级管理员 rows, in the same order.
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '01', '用户资料', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0101', '添加用户', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0102', '编辑用户', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0103', '删除用户', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0104', '用户资料查询', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0105', '导出用户数据', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '02', '回访记录', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0201', '添加回访', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0202', '编辑回访', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0203', '删除回访', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '03', '维修与投诉', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0301', '添加维修记录', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0302', '编辑维修记录', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0303', '删除维修记录', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0304', '维修单查询', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0305', '商品资料导出', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0306', '添加投诉', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0307', '编辑投诉', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0308', '删除投诉', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '04', '报表打印', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0401', '用户基础资料打印', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0402', '用户信封标签打印', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0403', '销售单打印', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0404', '维修单打印', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '05', '系统管理', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0501', '用户权限管理', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0502', '数据初始化', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0503', '选项设置', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0504', '导入数据', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0505', '数据库备份、恢复', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0506', '报表设置', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0507', '删除字典项目', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0508', '查看所有人的记录', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '08', '其它权限', 1, 2);
INSERT INTO T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) VALUES ('Admin', '0813', '查看价格', 1, 2);

-- ---------------------------------------------------------------- grid columns
-- One row per grid key and dataset column. ShowID is the column position from 0
-- (shown columns first), Show 1 lists the column, SumField 1 puts its sum in
-- the footer. DotSize marks the price columns (1 unit price, 3 money amount):
-- saving rights sets Show on all of them after the logged-in operator's 查看价格
-- right, so each of them is shipped shown. Captions are unique within a key:
-- the column dialogs find rows by caption.

-- Custom: customers: browser list, customer search, birthday and anniversary reminder (table Custom)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'CustCode', '编号', 80, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'Company', '客户姓名', 90, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'Company1', '会员级别', 75, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'depart', '性别', 45, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'installdate', '客户生日', 85, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'buydate', '客户纪念日', 85, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'people1', '电话', 100, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'tm', '客户手机', 100, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'Mobile', '会员号', 90, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'lianxi1', '地址', 180, 9, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'mobile1', '有效积分', 70, 10, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'F_User', '录入员', 70, 11, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'memo1', '备注', 160, 12, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'pinyin', '拼音码', 70, 13, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'sr', '生日(月-日)', 75, 14, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'jn', '纪念日(月-日)', 85, 15, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'gm', '购买日期', 85, 16, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'zw', '品名', 80, 17, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'zw1', '颜色', 60, 18, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'lianxi', '柜台', 80, 19, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'Type', '签订保修合同', 90, 20, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'largessb', '保修类型', 70, 21, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'model', '地区', 80, 22, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'largess', '行业', 80, 23, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'place', '本店购买', 70, 24, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'Address', '通讯地址', 180, 25, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'Tel', '电话2', 100, 26, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'post', '邮编', 70, 27, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'fax', '传真', 100, 28, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'people', '客户来源', 80, 29, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'ht', '合同号', 90, 30, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'billcode', '单据号', 110, 31, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'batch', '批次', 70, 32, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'airframe', '货品编号', 90, 33, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'taishu', '件数说明', 70, 34, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'retail', '销售金额', 80, 35, 0, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'money', '金额', 80, 36, 0, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'gathering', '已收金额', 80, 37, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'isgathering', '已收款', 55, 38, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'isuseing', '在用', 45, 39, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'tj', '统计值', 60, 40, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'number', '件数', 55, 41, 0, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'numberB', '件数B', 55, 42, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'memo', '其它信息', 160, 43, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Custom', 'custid', '序号', 55, 44, 0, 0, 0, 0);

-- Contact: return visits of the selected customer (table Contact)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'Birthday', '回访日期', 85, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'Name', '回访人员', 75, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'zt', '回访状态', 70, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'memo2', '回访内容', 200, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'memo1', '回访处理', 200, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'tel', '用户电话', 100, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'txDate', '提醒日期', 85, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'tx', '提醒内容', 160, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'F_User', '操作员', 70, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'CustCode', '客户编号', 80, 9, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'Company', '客户姓名', 90, 10, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact', 'ContactID', '序号', 55, 11, 0, 0, 0, 0);

-- Schedule: repair records of the selected customer (table T_Schedule)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'danhao', '维修单号', 135, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'repairdate', '报修日期', 85, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'Type', '品名', 75, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'tm', '条码号', 100, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'reason', '故障类别', 80, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'code', '故障描述', 160, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'Subject', '保修情况', 65, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'Contact', '维修方式', 65, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'zt', '维修状态', 65, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'engineer', '维修人1', 70, 9, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'engineer1', '维修人2', 70, 10, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'depart', '更换备件1', 75, 11, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'depart1', '更换备件2', 75, 12, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'depart2', '更换备件3', 75, 13, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'money', '维修收费', 75, 14, 1, 1, 0, 3);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'finishdate', '维修日期', 85, 15, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'AwokeDate', '修复日期', 85, 16, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'wxg', '报修人', 70, 17, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'jieguo', '购买地点', 80, 18, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'Memo', '处理结果', 160, 19, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'F_User', '操作员', 70, 20, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'Company', '客户姓名', 90, 21, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'CustCode', '客户编号', 80, 22, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'tel', '用户手机', 100, 23, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'cs', '维修次数', 65, 24, 0, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'address', '地址', 160, 25, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'ks', '款式号', 80, 26, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'StartDate', '开始日期', 85, 27, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'Awoke', '提醒标记', 60, 28, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'number', '数量', 55, 29, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'price', '单价', 70, 30, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'fee', '其它费用', 70, 31, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Schedule', 'ScheduleID', '序号', 55, 32, 0, 0, 0, 0);

-- Bill: complaints: the selected customer's, and the complaint search (table T_Bill)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'BillDate', '投诉日期', 85, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'CustName', '客户姓名', 90, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'CustCode', '客户编号', 80, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'level', '投诉级别', 70, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'people', '接受人', 70, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'memo', '投诉原因', 200, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'memo1', '投诉处理结果', 200, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'memo2', '备注', 150, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'F_User', '操作员', 70, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Bill', 'lD', '序号', 55, 9, 0, 0, 0, 0);

-- XS: sales bills of the selected customer (table T_SALE)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('XS', 'BillCode', '单据编号', 120, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('XS', 'BillDate', '开单日期', 85, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('XS', 'CustName', '客户名称', 90, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('XS', 'oldbill', '会员号', 90, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('XS', 'memo', '备注', 200, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('XS', 'F_User', '制单人', 70, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('XS', 'CustCode', '客户编号', 80, 6, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('XS', 'SaleID', '序号', 55, 7, 0, 0, 0, 0);

-- Other: all dictionary lists; only columns every list table has (ID, name)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Other', 'name', '名称', 200, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Other', 'ID', '序号', 55, 1, 0, 0, 0, 0);

-- hf: return-visit reminder (table Contact)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'Company', '客户姓名', 90, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'CustCode', '客户编号', 80, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'tel', '用户电话', 100, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'txDate', '提醒日期', 85, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'tx', '提醒内容', 200, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'Birthday', '回访日期', 85, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'Name', '回访人员', 75, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'zt', '回访状态', 70, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'memo2', '回访内容', 180, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'memo1', '回访处理', 180, 9, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'F_User', '操作员', 70, 10, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hf', 'ContactID', '序号', 55, 11, 0, 0, 0, 0);

-- Contact1: return-visit search (view V_hf)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'Company', '客户姓名', 90, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'CustCode', '客户编号', 80, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'tel', '用户电话', 100, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'Birthday', '回访日期', 85, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'Name', '回访人员', 75, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'zt', '回访状态', 70, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'memo2', '回访内容', 200, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'memo1', '回访处理', 200, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'txDate', '提醒日期', 85, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'tx', '提醒内容', 150, 9, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'zw', '品名', 80, 10, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'lianxi', '柜台', 80, 11, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'F_User', '操作员', 70, 12, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'people1', '客户电话', 100, 13, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'model', '地区', 80, 14, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Contact1', 'ContactID', '序号', 55, 15, 0, 0, 0, 0);

-- Scheduletj: repair search (view S_SaleDetail)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'danhao', '维修单号', 135, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'repairdate', '报修日期', 85, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'Company', '客户姓名', 90, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'CustCode', '客户编号', 80, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'tel', '用户手机', 100, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'lianxi', '柜台', 80, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'Type', '品名', 75, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'tm', '条码号', 100, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'reason', '故障类别', 80, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'code', '故障描述', 160, 9, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'Subject', '保修情况', 65, 10, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'Contact', '维修方式', 65, 11, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'zt', '维修状态', 65, 12, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'engineer', '维修人1', 70, 13, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'engineer1', '维修人2', 70, 14, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'depart', '更换备件1', 75, 15, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'money', '维修收费', 75, 16, 1, 1, 0, 3);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'cs', '维修次数', 65, 17, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'finishdate', '维修日期', 85, 18, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'AwokeDate', '修复日期', 85, 19, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'wxg', '报修人', 70, 20, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'jieguo', '购买地点', 80, 21, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'Memo', '处理结果', 160, 22, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'F_User', '操作员', 70, 23, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'depart1', '更换备件2', 75, 24, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'depart2', '更换备件3', 75, 25, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'address', '地址', 160, 26, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'ks', '款式号', 80, 27, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'StartDate', '开始日期', 85, 28, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'Awoke', '提醒标记', 60, 29, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'number', '数量', 55, 30, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'price', '单价', 70, 31, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'fee', '其它费用', 70, 32, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Scheduletj', 'ScheduleID', '序号', 55, 33, 0, 0, 0, 0);

-- Goods: goods list and goods search (table T_Goods)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'GoodsCode', '商品编码', 95, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'GoodsName', '品名', 75, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'GoodsUnit', '款式号', 85, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'Units', '证书号', 100, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'InPrice', '总重量', 65, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'SalePrice', '主石重', 65, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'CostPrice', '净度', 55, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'ys', '颜色', 55, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'sc', '手寸', 50, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'jg', '价格', 80, 9, 1, 0, 0, 1);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'tm', '条码', 100, 10, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'Memo', '备注信息', 160, 11, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'Category', '类别编码', 70, 12, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('Goods', 'Goodsid', '序号', 55, 13, 0, 0, 0, 0);

-- SelectGoods: goods picker of the sales bill (table T_Goods)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'GoodsCode', '商品编码', 95, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'GoodsName', '品名', 75, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'GoodsUnit', '款式号', 85, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'Units', '证书号', 100, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'InPrice', '总重量', 65, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'SalePrice', '主石重', 65, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'CostPrice', '净度', 55, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'ys', '颜色', 55, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'sc', '手寸', 50, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'jg', '价格', 80, 9, 1, 0, 0, 1);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'tm', '条码', 100, 10, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'Memo', '备注信息', 160, 11, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'Category', '类别编码', 70, 12, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('SelectGoods', 'Goodsid', '序号', 55, 13, 0, 0, 0, 0);

-- BillDetail: lines of the sales bill editor (table T_SALEDetail; MONEY is the editor's calculated line money)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'GoodsCode', '商品编码', 95, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'GoodsName', '品名', 75, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'GoodsUnit', '款式号', 85, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'Units', '证书号', 100, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'zzl', '总重量', 65, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'zsz', '主石重', 65, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'jd', '净度', 55, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'ys', '颜色', 55, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'sc', '手寸', 50, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'tm', '条码', 100, 9, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'Number', '数量', 55, 10, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'SalePrice', '单价', 80, 11, 1, 0, 0, 1);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'Discount', '折扣', 55, 12, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'MONEY', '金额', 90, 13, 1, 1, 0, 3);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'jf', '积分', 60, 14, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'zl', '种类', 60, 15, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'gt', '柜台', 70, 16, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'Memo', '备注', 150, 17, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'SaleMoney', '入账金额', 90, 18, 0, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'BillCode', '单据编号', 120, 19, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('BillDetail', 'BillDetailID', '序号', 55, 20, 0, 0, 0, 0);

-- R_SaleDetail: sales query (view S_BillDetail)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'BillDate', '销售日期', 85, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'BillCode', '单据编号', 120, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'CustName', '客户名称', 90, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'oldbill', '会员号', 90, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'GoodsCode', '商品编码', 95, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'GoodsName', '品名', 75, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'GoodsUnit', '款式号', 85, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'Units', '证书号', 100, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'zzl', '总重量', 65, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'zsz', '主石重', 65, 9, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'jd', '净度', 55, 10, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'ys', '颜色', 55, 11, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'sc', '手寸', 50, 12, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'tm', '条码', 100, 13, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'Number', '数量', 55, 14, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'SalePrice', '单价', 80, 15, 1, 0, 0, 1);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'Discount', '折扣', 55, 16, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'SaleMoney', '金额', 90, 17, 1, 1, 0, 3);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'F_User', '制单人', 70, 18, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'Memo', '备注', 150, 19, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'BillMemo', '单据备注', 150, 20, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'jf', '积分', 60, 21, 0, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'zl', '种类', 60, 22, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'gt', '柜台', 70, 23, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'CustCode', '客户编号', 80, 24, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('R_SaleDetail', 'BillDetailID', '序号', 55, 25, 0, 0, 0, 0);

-- import: spreadsheet import mapping (table T_Import)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('import', 'FieldName', '字段名称', 120, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('import', 'F_Field', 'Excel列标题', 160, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('import', 'S_Field', '数据库字段', 100, 2, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('import', 'tablename', '数据表', 70, 3, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('import', 'ImportID', '序号', 55, 4, 0, 0, 0, 0);

-- cptj: installations per product (table T_Tempcp)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('cptj', 'chanpin', '产品名称', 150, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('cptj', 'cs', '安装次数', 80, 1, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('cptj', 'TempID', '序号', 55, 2, 0, 0, 0, 0);

-- hytj: installations per industry (table T_Temphy)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hytj', 'hy', '行业', 120, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hytj', 'cp', '产品名称', 150, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hytj', 'cs', '安装次数', 80, 2, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('hytj', 'TempID', '序号', 55, 3, 0, 0, 0, 0);

-- sftj: installations per province (table T_Tempsf)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('sftj', 'sf', '省份', 120, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('sftj', 'cp', '产品名称', 150, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('sftj', 'cs', '安装次数', 80, 2, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('sftj', 'TempID', '序号', 55, 3, 0, 0, 0, 0);

-- gztj: repairs per fault category (table T_Tempgzlb)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gztj', 'lb', '故障类别', 150, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gztj', 'cs', '维修次数', 80, 1, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gztj', 'TempID', '序号', 55, 2, 0, 0, 0, 0);

-- gcstj: repairs per repairer (table T_Tempgcstj)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gcstj', 'gcs', '维修工程师', 150, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gcstj', 'cs', '维修次数', 80, 1, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gcstj', 'TempID', '序号', 55, 2, 0, 0, 0, 0);

-- wxf: repair list of a period (table T_Schedule)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'danhao', '维修单号', 135, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'repairdate', '报修日期', 85, 1, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'Company', '客户姓名', 90, 2, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'Type', '品名', 75, 3, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'tm', '条码号', 100, 4, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'reason', '故障类别', 80, 5, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'Subject', '保修情况', 65, 6, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'Contact', '维修方式', 65, 7, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'zt', '维修状态', 65, 8, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'engineer', '维修人1', 70, 9, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'depart', '更换备件1', 75, 10, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'money', '维修收费', 75, 11, 1, 1, 0, 3);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'cs', '维修次数', 65, 12, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'finishdate', '维修日期', 85, 13, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'AwokeDate', '修复日期', 85, 14, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'Memo', '处理结果', 160, 15, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'F_User', '操作员', 70, 16, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'CustCode', '客户编号', 80, 17, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'tel', '用户手机', 100, 18, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'code', '故障描述', 160, 19, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'engineer1', '维修人2', 70, 20, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'depart1', '更换备件2', 75, 21, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'depart2', '更换备件3', 75, 22, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'wxg', '报修人', 70, 23, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'jieguo', '购买地点', 80, 24, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'address', '地址', 160, 25, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'ks', '款式号', 80, 26, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'StartDate', '开始日期', 85, 27, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'Awoke', '提醒标记', 60, 28, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'number', '数量', 55, 29, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'price', '单价', 70, 30, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'fee', '其它费用', 70, 31, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('wxf', 'ScheduleID', '序号', 55, 32, 0, 0, 0, 0);

-- dqtj: repairs per region (table T_Tempdiqu)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('dqtj', 'dq', '地区', 150, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('dqtj', 'cs', '维修次数', 80, 1, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('dqtj', 'TempID', '序号', 55, 2, 0, 0, 0, 0);

-- gytj: repairs per goods category (table T_Tempgy, column gy)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gytj', 'gy', '商品类别', 150, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gytj', 'cs', '维修次数', 80, 1, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gytj', 'chanpin', '产品名称', 150, 2, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('gytj', 'TempID', '序号', 55, 3, 0, 0, 0, 0);

-- cpgz: repairs per product (table T_Tempgy, column chanpin)
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('cpgz', 'chanpin', '产品名称', 150, 0, 1, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('cpgz', 'cs', '维修次数', 80, 1, 1, 1, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('cpgz', 'gy', '商品类别', 150, 2, 0, 0, 0, 0);
INSERT INTO T_FieldShow (TableName, Field, Name, Width, ShowID, Show, SumField, ShowButton, DotSize) VALUES ('cpgz', 'TempID', '序号', 55, 3, 0, 0, 0, 0);

-- ---------------------------------------------------------------- dictionary lists

-- Dict_leibie: colours: diamond colour grades, then metal colours
INSERT INTO Dict_leibie (name) VALUES ('D');
INSERT INTO Dict_leibie (name) VALUES ('E');
INSERT INTO Dict_leibie (name) VALUES ('F');
INSERT INTO Dict_leibie (name) VALUES ('G');
INSERT INTO Dict_leibie (name) VALUES ('H');
INSERT INTO Dict_leibie (name) VALUES ('I-J');
INSERT INTO Dict_leibie (name) VALUES ('K-L');
INSERT INTO Dict_leibie (name) VALUES ('M-N');
INSERT INTO Dict_leibie (name) VALUES ('足金');
INSERT INTO Dict_leibie (name) VALUES ('千足金');
INSERT INTO Dict_leibie (name) VALUES ('玫瑰金');
INSERT INTO Dict_leibie (name) VALUES ('白色');
INSERT INTO Dict_leibie (name) VALUES ('黄色');
INSERT INTO Dict_leibie (name) VALUES ('K白');
INSERT INTO Dict_leibie (name) VALUES ('K黄');

-- Dict_jd: clarity grades
INSERT INTO Dict_jd (name) VALUES ('FL');
INSERT INTO Dict_jd (name) VALUES ('IF');
INSERT INTO Dict_jd (name) VALUES ('VVS1');
INSERT INTO Dict_jd (name) VALUES ('VVS2');
INSERT INTO Dict_jd (name) VALUES ('VS1');
INSERT INTO Dict_jd (name) VALUES ('VS2');
INSERT INTO Dict_jd (name) VALUES ('SI1');
INSERT INTO Dict_jd (name) VALUES ('SI2');
INSERT INTO Dict_jd (name) VALUES ('P1');
INSERT INTO Dict_jd (name) VALUES ('P2');
INSERT INTO Dict_jd (name) VALUES ('P3');

-- Dict_sc: ring sizes
INSERT INTO Dict_sc (name) VALUES ('8号');
INSERT INTO Dict_sc (name) VALUES ('9号');
INSERT INTO Dict_sc (name) VALUES ('10号');
INSERT INTO Dict_sc (name) VALUES ('11号');
INSERT INTO Dict_sc (name) VALUES ('12号');
INSERT INTO Dict_sc (name) VALUES ('13号');
INSERT INTO Dict_sc (name) VALUES ('14号');
INSERT INTO Dict_sc (name) VALUES ('15号');
INSERT INTO Dict_sc (name) VALUES ('16号');
INSERT INTO Dict_sc (name) VALUES ('17号');
INSERT INTO Dict_sc (name) VALUES ('18号');
INSERT INTO Dict_sc (name) VALUES ('19号');
INSERT INTO Dict_sc (name) VALUES ('20号');
INSERT INTO Dict_sc (name) VALUES ('21号');
INSERT INTO Dict_sc (name) VALUES ('22号');
INSERT INTO Dict_sc (name) VALUES ('23号');
INSERT INTO Dict_sc (name) VALUES ('24号');
INSERT INTO Dict_sc (name) VALUES ('25号');

-- Dict_custType: member levels
INSERT INTO Dict_custType (name) VALUES ('普通会员');
INSERT INTO Dict_custType (name) VALUES ('银卡会员');
INSERT INTO Dict_custType (name) VALUES ('金卡会员');
INSERT INTO Dict_custType (name) VALUES ('钻石会员');
INSERT INTO Dict_custType (name) VALUES ('VIP');

-- Dict_custfrom: repair modes
INSERT INTO Dict_custfrom (name) VALUES ('电话');
INSERT INTO Dict_custfrom (name) VALUES ('上门');
INSERT INTO Dict_custfrom (name) VALUES ('返修');
INSERT INTO Dict_custfrom (name) VALUES ('到店');
INSERT INTO Dict_custfrom (name) VALUES ('邮寄');

-- Dict_zw: fault categories
INSERT INTO Dict_zw (name) VALUES ('断链');
INSERT INTO Dict_zw (name) VALUES ('掉石');
INSERT INTO Dict_zw (name) VALUES ('松石');
INSERT INTO Dict_zw (name) VALUES ('变形');
INSERT INTO Dict_zw (name) VALUES ('褪色');
INSERT INTO Dict_zw (name) VALUES ('划痕');
INSERT INTO Dict_zw (name) VALUES ('扣头损坏');
INSERT INTO Dict_zw (name) VALUES ('断爪');
INSERT INTO Dict_zw (name) VALUES ('改圈');
INSERT INTO Dict_zw (name) VALUES ('清洗保养');
INSERT INTO Dict_zw (name) VALUES ('抛光翻新');
INSERT INTO Dict_zw (name) VALUES ('电镀');
INSERT INTO Dict_zw (name) VALUES ('刻字');
INSERT INTO Dict_zw (name) VALUES ('其他');

-- Dict_modle: replaced parts
INSERT INTO Dict_modle (name) VALUES ('链扣');
INSERT INTO Dict_modle (name) VALUES ('弹簧扣');
INSERT INTO Dict_modle (name) VALUES ('爪镶');
INSERT INTO Dict_modle (name) VALUES ('镶口');
INSERT INTO Dict_modle (name) VALUES ('耳堵');
INSERT INTO Dict_modle (name) VALUES ('耳针');
INSERT INTO Dict_modle (name) VALUES ('主石');
INSERT INTO Dict_modle (name) VALUES ('配石');
INSERT INTO Dict_modle (name) VALUES ('链条');
INSERT INTO Dict_modle (name) VALUES ('戒托');
INSERT INTO Dict_modle (name) VALUES ('瓜子扣');

-- Dict_tslevel: complaint levels
INSERT INTO Dict_tslevel (name) VALUES ('一般');
INSERT INTO Dict_tslevel (name) VALUES ('较重');
INSERT INTO Dict_tslevel (name) VALUES ('严重');
INSERT INTO Dict_tslevel (name) VALUES ('紧急');

-- Dict_people: company staff
INSERT INTO Dict_people (name) VALUES ('张丽');
INSERT INTO Dict_people (name) VALUES ('王芳');
INSERT INTO Dict_people (name) VALUES ('李静');
INSERT INTO Dict_people (name) VALUES ('陈晓燕');
INSERT INTO Dict_people (name) VALUES ('刘洋');

-- Dict_CustLevel: repairers
INSERT INTO Dict_CustLevel (name) VALUES ('赵建国');
INSERT INTO Dict_CustLevel (name) VALUES ('孙志强');
INSERT INTO Dict_CustLevel (name) VALUES ('周明');

-- Dict_place: places of purchase
INSERT INTO Dict_place (name) VALUES ('本店');
INSERT INTO Dict_place (name) VALUES ('分店');
INSERT INTO Dict_place (name) VALUES ('商场专柜');
INSERT INTO Dict_place (name) VALUES ('网店');
INSERT INTO Dict_place (name) VALUES ('其他');

-- T_other: product names (Cataid 'Units') and counters (Cataid 'del')
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '戒指');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '钻戒');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '对戒');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '项链');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '吊坠');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '手镯');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '手链');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '耳环');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '耳钉');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '胸针');
INSERT INTO T_other (Cataid, Name) VALUES ('Units', '脚链');
INSERT INTO T_other (Cataid, Name) VALUES ('del', '一号柜台');
INSERT INTO T_other (Cataid, Name) VALUES ('del', '二号柜台');
INSERT INTO T_other (Cataid, Name) VALUES ('del', '钻石柜');
INSERT INTO T_other (Cataid, Name) VALUES ('del', '黄金柜');
INSERT INTO T_other (Cataid, Name) VALUES ('del', '铂金柜');
INSERT INTO T_other (Cataid, Name) VALUES ('del', '翡翠柜');
INSERT INTO T_other (Cataid, Name) VALUES ('del', '银饰柜');

-- ---------------------------------------------------------------- data initialisation
-- Offered by 数据初始化, all ticked by default; the ticked rows run in one
-- transaction. One row may hold several statements separated by ';', so a
-- choice empties whatever would otherwise be left without its owner: the
-- customers go with their return visits, repairs, complaints and sales bills,
-- a sales bill with its lines. Action is also the row's lookup key, so labels
-- must stay unique.
INSERT INTO Dict_ClearData (Action, SQL, F_Flag) VALUES ('清除客户资料(含回访、维修、投诉记录和销售单据)', 'DELETE FROM Contact; DELETE FROM T_Schedule; DELETE FROM T_Bill; DELETE FROM T_SALEDetail; DELETE FROM T_SALE; DELETE FROM Custom', 1);
INSERT INTO Dict_ClearData (Action, SQL, F_Flag) VALUES ('清除销售单据(含销售明细)', 'DELETE FROM T_SALEDetail; DELETE FROM T_SALE', 1);
INSERT INTO Dict_ClearData (Action, SQL, F_Flag) VALUES ('清除商品资料', 'DELETE FROM T_Goods', 1);
INSERT INTO Dict_ClearData (Action, SQL, F_Flag) VALUES ('清除回访记录', 'DELETE FROM Contact', 1);
INSERT INTO Dict_ClearData (Action, SQL, F_Flag) VALUES ('清除维修记录', 'DELETE FROM T_Schedule', 1);
INSERT INTO Dict_ClearData (Action, SQL, F_Flag) VALUES ('清除投诉记录', 'DELETE FROM T_Bill', 1);

-- ---------------------------------------------------------------- spreadsheet import map
-- The customer editor's fields in screen order; F_Field (the spreadsheet
-- heading) starts as the caption and is replaced by each import.
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('CustCode', '编号', '编号', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('Company', '客户姓名', '客户姓名', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('Company1', '会员级别', '会员级别', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('depart', '性别', '性别', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('installdate', '客户生日', '客户生日', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('buydate', '客户纪念日', '客户纪念日', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('people1', '电话', '电话', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('tm', '客户手机', '客户手机', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('Mobile', '会员号', '会员号', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('lianxi1', '地址', '地址', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('mobile1', '有效积分', '有效积分', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('F_User', '录入员', '录入员', 'custom');
INSERT INTO T_Import (S_Field, FieldName, F_Field, tablename) VALUES ('memo1', '备注', '备注', 'custom');

-- ---------------------------------------------------------------- settings
-- Main window title is SoftName followed by Version.
INSERT INTO T_SoftInfo (SoftName, Version, autocoding, F_GoodsCode, ShowStats, ShowPrinting) VALUES ('售后服务管理系统', ' V1.0', 1, 1, 0, 0);
-- Placeholder company; the shop fills in its own under 公司信息.
INSERT INTO Info (Company, Regname, Address, fax, tel, Postcode, Version, name) VALUES ('XX珠宝有限公司', '张经理', 'XX省XX市XX路88号', '0000-0000000', '0000-0000000', '000000', 'V1.0', '售后服务部');

-- ---------------------------------------------------------------- provinces
-- Provincial-level divisions with their capital and its area code.
INSERT INTO citytel (spro, city, tel) VALUES ('北京市', '北京', '010');
INSERT INTO citytel (spro, city, tel) VALUES ('天津市', '天津', '022');
INSERT INTO citytel (spro, city, tel) VALUES ('河北省', '石家庄', '0311');
INSERT INTO citytel (spro, city, tel) VALUES ('山西省', '太原', '0351');
INSERT INTO citytel (spro, city, tel) VALUES ('内蒙古自治区', '呼和浩特', '0471');
INSERT INTO citytel (spro, city, tel) VALUES ('辽宁省', '沈阳', '024');
INSERT INTO citytel (spro, city, tel) VALUES ('吉林省', '长春', '0431');
INSERT INTO citytel (spro, city, tel) VALUES ('黑龙江省', '哈尔滨', '0451');
INSERT INTO citytel (spro, city, tel) VALUES ('上海市', '上海', '021');
INSERT INTO citytel (spro, city, tel) VALUES ('江苏省', '南京', '025');
INSERT INTO citytel (spro, city, tel) VALUES ('浙江省', '杭州', '0571');
INSERT INTO citytel (spro, city, tel) VALUES ('安徽省', '合肥', '0551');
INSERT INTO citytel (spro, city, tel) VALUES ('福建省', '福州', '0591');
INSERT INTO citytel (spro, city, tel) VALUES ('江西省', '南昌', '0791');
INSERT INTO citytel (spro, city, tel) VALUES ('山东省', '济南', '0531');
INSERT INTO citytel (spro, city, tel) VALUES ('河南省', '郑州', '0371');
INSERT INTO citytel (spro, city, tel) VALUES ('湖北省', '武汉', '027');
INSERT INTO citytel (spro, city, tel) VALUES ('湖南省', '长沙', '0731');
INSERT INTO citytel (spro, city, tel) VALUES ('广东省', '广州', '020');
INSERT INTO citytel (spro, city, tel) VALUES ('广西壮族自治区', '南宁', '0771');
INSERT INTO citytel (spro, city, tel) VALUES ('海南省', '海口', '0898');
INSERT INTO citytel (spro, city, tel) VALUES ('重庆市', '重庆', '023');
INSERT INTO citytel (spro, city, tel) VALUES ('四川省', '成都', '028');
INSERT INTO citytel (spro, city, tel) VALUES ('贵州省', '贵阳', '0851');
INSERT INTO citytel (spro, city, tel) VALUES ('云南省', '昆明', '0871');
INSERT INTO citytel (spro, city, tel) VALUES ('西藏自治区', '拉萨', '0891');
INSERT INTO citytel (spro, city, tel) VALUES ('陕西省', '西安', '029');
INSERT INTO citytel (spro, city, tel) VALUES ('甘肃省', '兰州', '0931');
INSERT INTO citytel (spro, city, tel) VALUES ('青海省', '西宁', '0971');
INSERT INTO citytel (spro, city, tel) VALUES ('宁夏回族自治区', '银川', '0951');
INSERT INTO citytel (spro, city, tel) VALUES ('新疆维吾尔自治区', '乌鲁木齐', '0991');
INSERT INTO citytel (spro, city, tel) VALUES ('台湾省', '台北', '+886-2');
INSERT INTO citytel (spro, city, tel) VALUES ('香港特别行政区', '香港', '+852');
INSERT INTO citytel (spro, city, tel) VALUES ('澳门特别行政区', '澳门', '+853');
