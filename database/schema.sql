-- 售后服务管理系统: tables, indexes and the saved queries (views).
--
-- Conventions: every table has an autonumber key; text sizes of the original
-- design are documentation only (TEXT); yes/no columns are 0/1 integers; dates
-- are ISO text (yyyy-MM-dd, date-times yyyy-MM-dd HH:mm:ss); money is NUMERIC
-- with four decimals. Relations are by text value: the program keeps copies in
-- step itself, the database declares no foreign keys.
--
-- The statements are kept to what SQLite and PostgreSQL both accept, apart
-- from "INTEGER PRIMARY KEY AUTOINCREMENT" and "COLLATE NOCASE", which a
-- PostgreSQL database needs as SERIAL PRIMARY KEY and lower() comparisons.

-- The mark of a database of this system ("AFTS") and its schema version; the
-- program connects only to a file that carries the mark (or, made before the
-- mark, has the tables below).
PRAGMA application_id = 1095128147;
PRAGMA user_version = 1;

-- ---------------------------------------------------------------- customers
CREATE TABLE Custom (
  custid       INTEGER PRIMARY KEY AUTOINCREMENT,
  CustCode     TEXT COLLATE NOCASE,      -- 编号; link key of the service rows
  Company      TEXT,                     -- 客户姓名
  Company1     TEXT,                     -- 会员级别
  depart       TEXT,                     -- 性别
  installdate  TEXT,                     -- 客户生日 (date)
  sr           TEXT,                     -- birthday as mm-dd
  buydate      TEXT,                     -- 客户纪念日 (date)
  jn           TEXT,                     -- anniversary as mm-dd
  people1      TEXT,                     -- 电话
  tm           TEXT,                     -- 客户手机
  Mobile       TEXT,                     -- 会员号
  lianxi1      TEXT,                     -- 地址
  mobile1      TEXT,                     -- 有效积分 (free text)
  F_User       TEXT,                     -- 录入员
  memo1        TEXT,                     -- 备注
  pinyin       TEXT,                     -- pinyin initials of Company
  gm           TEXT,                     -- purchase date (date)
  zw           TEXT,                     -- 品名
  zw1          TEXT,                     -- 颜色
  lianxi       TEXT,                     -- 柜台
  Type         TEXT,                     -- warranty contract signed 是/否
  model        TEXT,
  largess      TEXT,
  largessb     TEXT,                     -- contract type 全保/半保
  place        TEXT,
  airframe     TEXT,
  taishu       TEXT,
  batch        TEXT,
  billcode     TEXT,
  Address      TEXT,
  Tel          TEXT,
  retail       DOUBLE PRECISION DEFAULT 0,
  money        DOUBLE PRECISION DEFAULT 0,
  tj           DOUBLE PRECISION,
  number       INTEGER,
  numberB      INTEGER DEFAULT 0,
  gathering    TEXT DEFAULT '0',
  isgathering  INTEGER DEFAULT 0,
  isuseing     INTEGER DEFAULT 0,
  people       TEXT,
  memo         TEXT,
  ht           TEXT,
  fax          TEXT,
  post         TEXT,
  CompanySort  TEXT,                     -- order key of Company (pinyin read as a name, then the name)
  CustCodeSort TEXT                      -- order key of CustCode
);
CREATE INDEX IX_Custom_CustCode ON Custom (CustCode);
-- A filled customer number is stored once (many customers may have none).
CREATE UNIQUE INDEX UX_Custom_CustCode ON Custom (CustCode) WHERE CustCode <> '';
CREATE INDEX IX_Custom_F_User ON Custom (F_User);
CREATE INDEX IX_Custom_sr ON Custom (sr);
CREATE INDEX IX_Custom_jn ON Custom (jn);
CREATE INDEX IX_Custom_tm ON Custom (tm);

-- return visits
CREATE TABLE Contact (
  ContactID    INTEGER PRIMARY KEY AUTOINCREMENT,
  CustCode     TEXT COLLATE NOCASE,
  Company      TEXT,
  Name         TEXT,                     -- 回访人员
  Birthday     TEXT,                     -- 回访日期 (date)
  memo2        TEXT,                     -- 回访内容
  memo1        TEXT,                     -- 回访处理
  tel          TEXT,
  F_User       TEXT,
  zt           TEXT,                     -- 已回访 / 未回访
  txDate       TEXT,                     -- reminder date yyyy-mm-dd, or null
  tx           TEXT,                     -- 提醒内容
  CompanySort  TEXT                      -- order key of Company
);
CREATE INDEX IX_Contact_CustCode ON Contact (CustCode);
CREATE INDEX IX_Contact_txDate ON Contact (txDate);

-- repair records
CREATE TABLE T_Schedule (
  ScheduleID   INTEGER PRIMARY KEY AUTOINCREMENT,
  CustCode     TEXT COLLATE NOCASE,
  Company      TEXT,
  tel          TEXT,
  address      TEXT,
  danhao       TEXT COLLATE NOCASE,      -- repair number WX-yyyy-MM-dd-nnnn
  repairdate   TEXT,                     -- 报修日期 (date)
  finishdate   TEXT,                     -- 维修日期 (date)
  AwokeDate    TEXT,                     -- 修复日期 (date)
  Type         TEXT,                     -- 品名
  code         TEXT,                     -- 故障描述
  reason       TEXT,                     -- 故障类别
  Memo         TEXT,                     -- 处理结果
  engineer     TEXT,
  engineer1    TEXT,
  depart       TEXT,
  depart1      TEXT,
  depart2      TEXT,
  money        NUMERIC(19,4),            -- 维修收费
  Subject      TEXT,                     -- 保内 / 保外
  Contact      TEXT,                     -- 维修方式
  zt           TEXT,                     -- 待修复 / 已修复
  wxg          TEXT,                     -- 报修人
  jieguo       TEXT,                     -- 购买地点
  tm           TEXT,                     -- 条码号
  ks           TEXT,                     -- 款式号
  F_User       TEXT,
  cs           DOUBLE PRECISION DEFAULT 1, -- counted by the repair statistics
  StartDate    TEXT,
  Awoke        INTEGER DEFAULT 0,
  number       INTEGER,
  price        DOUBLE PRECISION,
  fee          DOUBLE PRECISION,
  CompanySort  TEXT                      -- order key of Company
);
CREATE INDEX IX_Schedule_CustCode ON T_Schedule (CustCode);
CREATE INDEX IX_Schedule_danhao ON T_Schedule (danhao);
CREATE UNIQUE INDEX UX_Schedule_danhao ON T_Schedule (danhao) WHERE danhao <> '';
CREATE INDEX IX_Schedule_tm ON T_Schedule (tm);
CREATE INDEX IX_Schedule_repairdate ON T_Schedule (repairdate);

-- complaints
CREATE TABLE T_Bill (
  lD           INTEGER PRIMARY KEY AUTOINCREMENT,
  BillDate     TEXT,                     -- 投诉日期 (date)
  CustCode     TEXT COLLATE NOCASE,
  CustName     TEXT,
  level        TEXT,                     -- 级别
  people       TEXT,                     -- 接受人
  memo         TEXT,                     -- 投诉原因
  memo1        TEXT,                     -- 投诉处理结果
  memo2        TEXT,                     -- 备注
  F_User       TEXT,
  CustNameSort TEXT                      -- order key of CustName
);
CREATE INDEX IX_Bill_CustCode ON T_Bill (CustCode);
CREATE INDEX IX_Bill_BillDate ON T_Bill (BillDate);

-- ---------------------------------------------------------------- goods and sales
CREATE TABLE T_Goods (
  Goodsid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Category     TEXT,
  GoodsCode    TEXT COLLATE NOCASE,      -- 商品编码
  GoodsName    TEXT,                     -- 品名
  GoodsUnit    TEXT,                     -- 款式号
  Units        TEXT,                     -- 证书号
  InPrice      TEXT,                     -- 总重量
  SalePrice    TEXT,                     -- 主石重
  CostPrice    TEXT,                     -- 净度
  ys           TEXT,                     -- 颜色
  sc           TEXT,                     -- 手寸
  jg           DOUBLE PRECISION DEFAULT 0, -- 价格
  tm           TEXT,                     -- 条码
  Memo         TEXT,
  GoodsCodeSort TEXT                     -- order key of GoodsCode
);
-- A goods code names one item: unique, so two workstations cannot both add it.
CREATE UNIQUE INDEX IX_Goods_GoodsCode ON T_Goods (GoodsCode);
CREATE INDEX IX_Goods_Category ON T_Goods (Category);
CREATE INDEX IX_Goods_tm ON T_Goods (tm);
CREATE INDEX IX_Goods_Units ON T_Goods (Units);

CREATE TABLE T_SALE (
  SaleID       INTEGER PRIMARY KEY AUTOINCREMENT,
  BillCode     TEXT COLLATE NOCASE,      -- XS + yyyyMMdd + nnnn
  BillDate     TEXT,
  CustCode     TEXT COLLATE NOCASE,
  CustName     TEXT,
  oldbill      TEXT,                     -- 会员号
  memo         TEXT,
  F_User       TEXT,                     -- 制单人
  CustNameSort TEXT                      -- order key of CustName
);
-- A bill number is taken once: unique, so a second workstation's bill of the
-- same number is refused and saved under the next one.
CREATE UNIQUE INDEX IX_Sale_BillCode ON T_SALE (BillCode);
CREATE INDEX IX_Sale_CustCode ON T_SALE (CustCode);
-- The date with the number: a period's bills are found without reading them.
CREATE INDEX IX_Sale_BillDate ON T_SALE (BillDate, BillCode);

CREATE TABLE T_SALEDetail (
  BillDetailID INTEGER PRIMARY KEY AUTOINCREMENT,
  BillCode     TEXT COLLATE NOCASE,
  GoodsCode    TEXT COLLATE NOCASE,
  GoodsName    TEXT,
  GoodsUnit    TEXT,
  Units        TEXT,
  Number       DOUBLE PRECISION,
  SalePrice    DOUBLE PRECISION,
  Discount     DOUBLE PRECISION,
  SaleMoney    NUMERIC(19,4),
  zsz          TEXT,
  zzl          TEXT,
  jd           TEXT,
  ys           TEXT,
  sc           TEXT,
  tm           TEXT,
  Memo         TEXT,
  jf           DOUBLE PRECISION,
  zl           TEXT,
  gt           TEXT
);
-- The number with quantity and money: a period's count and sums are read
-- from the index alone.
CREATE INDEX IX_SaleDetail_BillCode ON T_SALEDetail (BillCode, Number, SaleMoney);
CREATE INDEX IX_SaleDetail_GoodsCode ON T_SALEDetail (GoodsCode);
CREATE INDEX IX_SaleDetail_tm ON T_SALEDetail (tm);
CREATE INDEX IX_SaleDetail_Units ON T_SALEDetail (Units);

-- ---------------------------------------------------------------- category tree
CREATE TABLE Goods_Category (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  code         TEXT COLLATE NOCASE,      -- two digits per level
  name         TEXT,
  Warranty     INTEGER                   -- months of warranty; empty: as the parent category
);
-- A code names one category: a second row of the same code, from another
-- workstation at the same moment, is refused.
CREATE UNIQUE INDEX IX_Goods_Category_code_unique ON Goods_Category (code);

-- ---------------------------------------------------------------- reference lists
CREATE TABLE T_other (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  Cataid       TEXT COLLATE NOCASE,      -- 'Units' = 品名, 'del' = 柜台
  Name         TEXT
);
CREATE TABLE Dict_leibie   (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- colours
CREATE TABLE Dict_modle    (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- replaced parts
CREATE TABLE Dict_custfrom (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- repair modes
CREATE TABLE Dict_custType (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- member levels
CREATE TABLE Dict_people   (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- company staff
CREATE TABLE Dict_CustLevel(ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- repairers
CREATE TABLE Dict_place    (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- places of purchase
CREATE TABLE Dict_tslevel  (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- complaint levels
CREATE TABLE Dict_zw       (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- fault categories
CREATE TABLE Dict_jd       (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- clarity grades
CREATE TABLE Dict_sc       (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT); -- ring sizes

CREATE TABLE citytel (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  spro         TEXT,                     -- province
  city         TEXT,
  tel          TEXT                      -- area code
);

-- ---------------------------------------------------------------- settings and metadata
CREATE TABLE T_FieldShow (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  TableName    TEXT COLLATE NOCASE,      -- grid key
  Field        TEXT COLLATE NOCASE,      -- column of the grid's dataset
  Name         TEXT,                     -- caption
  Width        INTEGER DEFAULT 80,
  ShowID       INTEGER DEFAULT 0,
  Show         INTEGER DEFAULT 1,
  SumField     INTEGER DEFAULT 0,
  ShowButton   INTEGER DEFAULT 0,
  DotSize      INTEGER DEFAULT 0
);
CREATE INDEX IX_FieldShow_TableName ON T_FieldShow (TableName, ShowID);

CREATE TABLE T_SoftInfo (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  SoftName     TEXT,
  Version      TEXT,
  autocoding   INTEGER DEFAULT 1,
  F_GoodsCode  INTEGER DEFAULT 1,
  ShowStats    INTEGER DEFAULT 0,        -- show the statistics menu
  ShowPrinting INTEGER DEFAULT 0,        -- show the printing menus and buttons
  Warranty     INTEGER DEFAULT 12        -- months of warranty of a category that sets none
);

CREATE TABLE Info (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  Company      TEXT,
  Regname      TEXT,
  Address      TEXT,
  fax          TEXT,
  tel          TEXT,
  Postcode     TEXT,
  Version      TEXT,
  name         TEXT
);

CREATE TABLE T_Import (
  ImportID     INTEGER PRIMARY KEY AUTOINCREMENT,
  S_Field      TEXT,                     -- target column of Custom
  FieldName    TEXT,                     -- caption shown to the user
  F_Field      TEXT,                     -- spreadsheet heading
  tablename    TEXT COLLATE NOCASE
);

CREATE TABLE Dict_ClearData (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  Action       TEXT,
  SQL          TEXT,
  F_Flag       INTEGER DEFAULT 1
);

-- ---------------------------------------------------------------- operators and rights
CREATE TABLE admin (
  UserID       INTEGER PRIMARY KEY AUTOINCREMENT,
  UserName     TEXT,
  Password     TEXT DEFAULT '',
  Permit       INTEGER DEFAULT 0,
  PartName     TEXT,
  Remark       TEXT,
  IsUser       INTEGER DEFAULT 1
);
CREATE INDEX IX_admin_UserName ON admin (UserName);
-- An operator's name is his alone, without regard to case ("admin" is "Admin").
CREATE UNIQUE INDEX IX_admin_OperatorName ON admin (lower(UserName)) WHERE IsUser<>0;

CREATE TABLE T_Part (
  PartID       INTEGER PRIMARY KEY AUTOINCREMENT,
  PartName     TEXT,
  Remark       TEXT
);

CREATE TABLE T_PartAuthority (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  PartName     TEXT,
  Code         TEXT COLLATE NOCASE,
  FunctionName TEXT,
  Authority    INTEGER DEFAULT 0,
  Tag          INTEGER DEFAULT 1
);
CREATE INDEX IX_PartAuthority_PartName ON T_PartAuthority (PartName, Code);

CREATE TABLE T_UserAuthority (
  UserAuthorityID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserName     TEXT,
  Code         TEXT COLLATE NOCASE,
  FunctionName TEXT,
  Authority    INTEGER DEFAULT 0,
  Tag          INTEGER DEFAULT 1
);
CREATE INDEX IX_UserAuthority_UserName ON T_UserAuthority (UserName, UserAuthorityID);

CREATE TABLE T_System (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  Code         TEXT COLLATE NOCASE,
  FunctionName TEXT
);

-- ---------------------------------------------------------------- operations log
-- Who changed what and when: one row per change, written in the change's own
-- transaction; never changed or deleted by the program (the data
-- initialisation keeps it).
CREATE TABLE T_Log (
  LogID        INTEGER PRIMARY KEY AUTOINCREMENT,
  LogTime      TEXT,                     -- local yyyy-MM-dd HH:mm:ss
  UserName     TEXT,                     -- the operator
  Workstation  TEXT,                     -- the computer's name
  Action       TEXT,                     -- 新增 修改 删除 登录 登录失败 导入 导出 备份 恢复 数据初始化 合并
  TableName    TEXT,
  RecordKey    TEXT,
  Detail       TEXT                      -- old and new values of the changed fields, or the counts
);
CREATE INDEX IX_Log_LogTime ON T_Log (LogTime);

-- ---------------------------------------------------------------- statistics work tables
-- Every run of a report takes a number in T_StatRun and fills its own rows
-- (RunID), so reports run at once on several windows or workstations never
-- overwrite each other's results.
CREATE TABLE T_StatRun (
  RunID        INTEGER PRIMARY KEY AUTOINCREMENT,
  RunTime      TEXT,                     -- UTC yyyy-MM-dd HH:mm:ss, to clear abandoned runs
  TableName    TEXT
);
CREATE TABLE T_Tempcp    (TempID INTEGER PRIMARY KEY AUTOINCREMENT, RunID INTEGER, chanpin TEXT, cs DOUBLE PRECISION);
CREATE TABLE T_Temphy    (TempID INTEGER PRIMARY KEY AUTOINCREMENT, RunID INTEGER, hy TEXT, cp TEXT, cs DOUBLE PRECISION);
CREATE TABLE T_Tempsf    (TempID INTEGER PRIMARY KEY AUTOINCREMENT, RunID INTEGER, sf TEXT, cp TEXT, cs DOUBLE PRECISION);
CREATE TABLE T_Tempgzlb  (TempID INTEGER PRIMARY KEY AUTOINCREMENT, RunID INTEGER, lb TEXT, cs DOUBLE PRECISION);
CREATE TABLE T_Tempgcstj (TempID INTEGER PRIMARY KEY AUTOINCREMENT, RunID INTEGER, gcs TEXT, cs DOUBLE PRECISION);
CREATE TABLE T_Tempdiqu  (TempID INTEGER PRIMARY KEY AUTOINCREMENT, RunID INTEGER, dq TEXT, cs DOUBLE PRECISION);
CREATE TABLE T_Tempgy    (TempID INTEGER PRIMARY KEY AUTOINCREMENT, RunID INTEGER, gy TEXT, chanpin TEXT, cs DOUBLE PRECISION);
CREATE INDEX IX_Tempcp_RunID ON T_Tempcp (RunID);
CREATE INDEX IX_Temphy_RunID ON T_Temphy (RunID);
CREATE INDEX IX_Tempsf_RunID ON T_Tempsf (RunID);
CREATE INDEX IX_Tempgzlb_RunID ON T_Tempgzlb (RunID);
CREATE INDEX IX_Tempgcstj_RunID ON T_Tempgcstj (RunID);
CREATE INDEX IX_Tempdiqu_RunID ON T_Tempdiqu (RunID);
CREATE INDEX IX_Tempgy_RunID ON T_Tempgy (RunID);

-- ---------------------------------------------------------------- saved queries
-- Customers are joined by a filled number only: many customers may have an
-- empty one, and a record of such a customer would be repeated for each.
-- Return visits with the customer's counter, phone, model and product.
CREATE VIEW V_hf AS
SELECT c.ContactID, c.CustCode, c.Name, c.Birthday, c.memo1, c.memo2, c.F_User,
       c.Company, c.zt, c.tx, c.txDate, c.tel,
       u.lianxi, u.model, u.people1, u.zw
  FROM Contact c LEFT JOIN Custom u ON u.CustCode = c.CustCode AND c.CustCode <> '';

-- Repair records with the customer's counter.
CREATE VIEW S_SaleDetail AS
SELECT s.*, u.lianxi
  FROM T_Schedule s LEFT JOIN Custom u ON u.CustCode = s.CustCode AND s.CustCode <> '';

-- Sales lines with their bill header.
CREATE VIEW S_BillDetail AS
SELECT h.BillDate, h.oldbill, h.CustCode, h.CustName, h.F_User, h.memo AS BillMemo,
       d.BillDetailID, d.BillCode, d.GoodsCode, d.GoodsName, d.GoodsUnit, d.Units,
       d.Number, d.SalePrice, d.Discount, d.SaleMoney, d.zsz, d.zzl, d.jd, d.ys,
       d.sc, d.tm, d.Memo, d.jf, d.zl, d.gt
  FROM T_SALEDetail d JOIN T_SALE h ON h.BillCode = d.BillCode;

-- Installations: each goods line sold to a customer, dated by its bill, with
-- the customer's industry (largess) and province (model); tj counts the pieces.
CREATE VIEW view1 AS
SELECT h.BillDate AS installdate, d.GoodsName AS goodsname, u.largess, u.model,
       COALESCE(d.Number, 1) AS tj, u.CustCode, u.Company
  FROM T_SALEDetail d
  JOIN T_SALE h ON h.BillCode = d.BillCode
  JOIN Custom u ON u.CustCode = h.CustCode AND h.CustCode <> '';

-- Repairs with the customer's region.
CREATE VIEW view2 AS
SELECT s.repairdate, u.model, s.cs, s.ScheduleID, s.CustCode
  FROM T_Schedule s LEFT JOIN Custom u ON u.CustCode = s.CustCode AND s.CustCode <> '';

-- Repairs with the repaired item (found by bar code) and its goods category.
CREATE VIEW view4 AS
SELECT s.repairdate, gc.name, COALESCE(g.GoodsName, s.Type) AS goodsname, s.cs, s.ScheduleID
  FROM T_Schedule s
  LEFT JOIN T_Goods g ON g.tm = s.tm AND s.tm <> ''
  LEFT JOIN Goods_Category gc ON gc.code = g.Category;
