-- data/reports/local.sql - the template of each user's local report database
-- "PR_ZuvReportLoc_DB.MDB": the user's saved setup choices, the work tables
-- the report builders fill and the stored queries (views) the templates read.
-- Work-table columns carry no declared type: a value keeps the type it was
-- written with; names compare without regard to case.
PRAGMA journal_mode = DELETE;
CREATE TABLE T01_DefaultValues_DV (
  DV_PrimaryKey INTEGER NOT NULL PRIMARY KEY,
  DV_DocCLDateType,
  DV_DocCLDescr,
  DV_DocCLFrom,
  DV_DocCLGroupBy,
  DV_DocCLLanguage,
  DV_DocCLRepTitle,
  DV_DocCLReqBy,
  DV_DocCLSort,
  DV_DocCLTo,
  DV_DocHistLanguage,
  DV_DocHistRepTitle,
  DV_DocHistReqBy,
  DV_DocHistVer,
  DV_DocHistView,
  DV_DocImpactAnalisysYN,
  DV_DocPLActiveParVerYN,
  DV_DocPLLanguage,
  DV_DocPLLatestParVerYN,
  DV_DocPLRefDes,
  DV_DocPLRepTitle,
  DV_DocPLReqBy,
  DV_DocPLRevision,
  DV_DocPLSort,
  DV_DocReasonForChangeYN,
  DV_DocRemarksYN,
  DV_DocResponsibleYN,
  DV_DocTreeLanguage,
  DV_DocTreeLevels,
  DV_DocTreeRepTitle,
  DV_DocTreeReqBy,
  DV_DocTreeRevision,
  DV_EOCLDateType,
  DV_EOCLDescr,
  DV_EOCLGroupBy,
  DV_EOCLID,
  DV_EOCLLanguage,
  DV_EOCLRepTitle,
  DV_EOCLReqBy,
  DV_EOCLSort,
  DV_EOCommentsYN,
  DV_EODetailedDocItem,
  DV_EODetailedLanguage,
  DV_EODetailedRepTitle,
  DV_EODetailedReqBy,
  DV_EODetailedView,
  DV_FolderHistDocItem,
  DV_FolderHistDocLocation,
  DV_FolderHistEOComent,
  DV_FolderHistLanguage,
  DV_FolderHistPCB,
  DV_FolderHistRepTitle,
  DV_FolderHistReqBy,
  DV_FolderHistRevision,
  DV_ItemASBLanguage,
  DV_ItemASBLevels,
  DV_ItemASBRepTitle,
  DV_ItemASBReqBy,
  DV_ItemASBSort,
  DV_ItemCBOMCrossYN,
  DV_ItemCBOMLanguage,
  DV_ItemCBOMLevels,
  DV_ItemCBOMReportType,
  DV_ItemCBOMRepTitle,
  DV_ItemCBOMReqBy,
  DV_ItemCBOMSort,
  DV_ItemCLDateType,
  DV_ItemCLDescr,
  DV_ItemCLFrom,
  DV_ItemCLGroupBy,
  DV_ItemCLLanguage,
  DV_ItemCLRepTitle,
  DV_ItemCLReqBy,
  DV_ItemCLSearch_Key1,
  DV_ItemCLSearch_Key2,
  DV_ItemCLSort,
  DV_ItemCLTo,
  DV_ItemFNLanguage,
  DV_ItemFNLevels,
  DV_ItemFNRepTitle,
  DV_ItemFNReqBy,
  DV_ItemFNSort,
  DV_ItemHistLanguage,
  DV_ItemHistRepTitle,
  DV_ItemHistReqBy,
  DV_ItemHistVer,
  DV_ItemHistView,
  DV_ItemIBOMEffectivity,
  DV_ItemIBOMLanguage,
  DV_ItemIBOMLevels,
  DV_ItemIBOMMakeBuy,
  DV_ItemIBOMRefDes,
  DV_ItemIBOMRepTitle,
  DV_ItemIBOMReqBy,
  DV_ItemIBOMSort,
  DV_ItemIBOMStatus,
  DV_ItemIBOMVendorYN,
  DV_ItemImpactAnalisysYN,
  DV_ItemMRIDocsOnly,
  DV_ItemMRIFolderDocs,
  DV_ItemMRIFolderInfo,
  DV_ItemMRILanguage,
  DV_ItemMRILevels,
  DV_ItemMRIRepTitle,
  DV_ItemMRIReqBy,
  DV_ItemMRISort,
  DV_ItemMRIStatus,
  DV_ItemPLLanguage,
  DV_ItemPLRefDes,
  DV_ItemPLRepTitle,
  DV_ItemPLReqBy,
  DV_ItemPLRevision,
  DV_ItemPLSort,
  DV_ItemReasonForChangeYN,
  DV_ItemRemarksYN,
  DV_ItemResponsibleYN,
  DV_ItemSBOMEEffectivity,
  DV_ItemSBOMEKeywordsYN,
  DV_ItemSBOMELanguage,
  DV_ItemSBOMEMakeBuy,
  DV_ItemSBOMERefDes,
  DV_ItemSBOMERepTitle,
  DV_ItemSBOMEReqBy,
  DV_ItemSBOMESearchKey,
  DV_ItemSBOMESort,
  DV_ItemSBOMEStatus,
  DV_ItemSBOMEVendorYN,
  DV_ItemSBOMFactor,
  DV_ItemSBOMItemEff,
  DV_ItemSBOMLanguage,
  DV_ItemSBOMRepTitle,
  DV_ItemSBOMReqBy,
  DV_ItemSBOMSort,
  DV_ItemSBOMStatus,
  DV_ItemWULanguage,
  DV_ItemWURepTitle,
  DV_ItemWUReqBy,
  DV_ItemWURevision,
  DV_ItemWUSort
);
INSERT INTO T01_DefaultValues_DV (DV_PrimaryKey) VALUES (1);
CREATE TABLE T02_DefaultValues_DV (
  DV_MainID SMALLINT,
  DV_GroupID SMALLINT,
  DV_SubID SMALLINT,
  DV_All BOOLEAN DEFAULT 0,
  DV_None BOOLEAN DEFAULT 0,
  DV_Description TEXT,
  DV_ItemID INTEGER
);
CREATE TABLE Compare_BOM_Delta (
  Level INTEGER,
  Parent_Item TEXT,
  Parent_ItemName TEXT,
  "A_Item_ID" TEXT,
  "A_Version" TEXT,
  "A_Description" TEXT,
  "A_Find_No" TEXT,
  "A_UOM" TEXT,
  "A_Quantity" TEXT,
  "A_M/B" TEXT,
  "A_Status" TEXT,
  "A_Ref_Des" TEXT,
  "A_AS_REQ" TEXT,
  "A_ITEM_GROUP" TEXT,
  "A_EXTRA_INFO" TEXT,
  "A_VJ_BALLOON_NO" TEXT,
  "A_VJ_ASSEMBLY" TEXT,
  "A_SEARCH_KEY2" TEXT,
  "A_ENG_ITEM_REF" TEXT,
  "B_Item_ID" TEXT,
  "B_Version" TEXT,
  "B_Description" TEXT,
  "B_Find_No" TEXT,
  "B_UOM" TEXT,
  "B_Quantity" TEXT,
  "B_M/B" TEXT,
  "B_Status" TEXT,
  "B_Ref_Des" TEXT,
  "B_AS_REQ" TEXT,
  "B_ITEM_GROUP" TEXT,
  "B_EXTRA_INFO" TEXT,
  "B_VJ_BALLOON_NO" TEXT,
  "B_VJ_ASSEMBLY" TEXT,
  "B_SEARCH_KEY2" TEXT,
  "B_ENG_ITEM_REF" TEXT
);
CREATE TABLE Item_Tree (
  seq,
  Level,
  Find_No,
  Item_ID,
  Version,
  Quantity,
  Date_From,
  Date_To,
  Description,
  UOM,
  ITEM_GROUP,
  Status,
  Search_Key_1,
  Search_Key_2,
  ITEM_TRANS_TO_VESK,
  KEYWORD,
  KEYWORD_DESCR,
  ENG_ITEM_REF,
  CAGE_CODE,
  NATIONAL_ST_NO,
  DROWING_REF,
  EFF_INDICATOR,
  LIFE_CYCLE,
  EXTRA_INFO,
  VJ_BALLOON_NO,
  VJ_ASSEMBLY,
  VJ_LINK_TEXT,
  EFFECT_RULE,
  Doc_Key,
  EO_ID,
  Check_In,
  Reference_Designation,
  Alternate_Items,
  Alternate_ItemsL,
  Serial_To,
  Serial_From,
  End_Item
);
CREATE TABLE ITM_VND_MNF (
  ITEM_KEY,
  VENDOR_ID,
  MANUF_ID,
  VENDOR_CAT_NO,
  MANUF_CAT_NO,
  VENDOR_DESCRIPTION,
  MANUF_DESCRIPTION
);
CREATE TABLE MATERIAL (
  ITEM_KEY,
  REVISION,
  MTRL_ID,
  QUANTITY,
  UNIT_OF_MEASURE,
  DESCRIPTION
);
CREATE TABLE MRI (
  SEQ,
  Item_Key,
  Item_Version,
  Level,
  Item_Find_No,
  Item_Description,
  ITEM_STATUS,
  ITEM_DATE_EFF_FROM,
  ITEM_DATE_EFF_THRU,
  ENG_ITEM_REF,
  SEARCH_KEY2,
  ITEM_TYPE,
  CAGE_CODE,
  NATIONAL_ST_NO,
  DROWING_REF,
  EFF_INDICATOR,
  LIFE_CYCLE,
  Doc_Key,
  Revision,
  DOC_NAME,
  AUTHOR,
  DATE_APPROVAL,
  CREATE_DATE,
  DOC_DATE_EFF_FROM,
  DOC_DATE_EFF_THRU,
  Status,
  DocType,
  CLASSIFICATION,
  QNL_LOCATION,
  QNL_DOCREV,
  DOC_CAGE_CODE,
  CUST_DOC_NO,
  CUST_DOC_REV,
  NO_OF_ECN,
  DOC_LIFE_CYCLE,
  EO_ID,
  CHECKED_DATE,
  folder_key,
  folder_Revision,
  FOLDER_NAME,
  FOLDER_STATUS,
  FOLDER_DATE_EFF_FROM,
  FOLDER_DATE_EFF_THRU,
  PROJECT_NAME
);
CREATE TABLE MRI_Datasets (
  ItemKey,
  ItemRevision,
  FolderKey,
  FolderRevision,
  EoId,
  CheckedDate,
  CheckedTime,
  PAGE_NO,
  DataSet_Name,
  AREA_NAME,
  NETNODE_KEY,
  SEQ
);
CREATE TABLE R01_ItemPartList (
  PARENT_ITEM,
  PARENT_REVISION,
  CHILD_ITEM,
  REVISION,
  FIND_NO,
  QUANTITY,
  STATUS,
  STATUS_DESCR,
  ITEM_NAME,
  UNIT_OF_MEASURE,
  UNIT_OF_MEASURE_DESCR,
  DOC_KEY,
  MAKE_BUY,
  SEARCH_KEY1,
  SEARCH_KEY2,
  DISPOSITION,
  STRING5,
  VESK_SIZE,
  STANDARD,
  SEL_FIELD,
  ENG_ITEM_REF,
  EXTRA_INFO,
  GX_BALLOON_NO,
  GX_ASSEMBLY,
  GX_LINK_TEXT,
  ITEM_TRANS_TO_VESK,
  KEYWORD,
  KEYWORD_DESCR,
  DATE_EFF_FROM,
  DATE_EFF_THRU,
  PARENT_DATE_EFF_FROM,
  PARENT_DATE_EFF_THRU,
  ITEM_PS_DEF,
  ITEM,
  PARENT_SYSTIME
);
CREATE TABLE R01_ItemPartListRefDes (
  PARENT_ITEM,
  PARENT_REVISION,
  CHILD_ITEM,
  REVISION,
  FIND_NO,
  QUANTITY,
  DESIGNATION_SIDE,
  DESIGNATION_KEY,
  Designation_Text,
  Designation_Number
);
CREATE TABLE R01_ItemPartListRefDesBuild (
  Designation_List VARCHAR(60),
  PARENT_ITEM,
  PARENT_REVISION,
  CHILD_ITEM,
  REVISION,
  FIND_NO,
  Designation_Line
);
CREATE TABLE R01_ItemPartListSerialEffect (
  PARENT_ITEM,
  PARENT_REVISION,
  CHILD_ITEM,
  REVISION,
  FIND_NO,
  SERIAL_FROM,
  SERIAL_THRU,
  END_ITEM,
  SRL_EFFCT_DEF
);
CREATE TABLE R02_FolderHist (
  SEQ,
  ROW_KIND,
  FOLDER_KEY,
  REVISION,
  DI_TYPE,
  DI_KEY,
  DI_REVISION,
  DI_DESCRIPTION,
  STATUS,
  STATUS_DESCR,
  EO_ID,
  CREATE_DATE,
  REL_PCB,
  PCB_NO,
  MAX_REL
);
CREATE TABLE R02_FolderHistory (
  SEQ
);
CREATE TABLE R04_DocCatalogue (
  DOC_KEY,
  REVISION,
  KEYWORD,
  KEYWORD_DESCR,
  EO_ID,
  Location,
  DOC_NAME,
  zz_systime,
  DATE_APPROVAL_CREATE,
  DOC_TYPE_DESCR,
  DOC_TYPE_CODE,
  DOC_TYPE_CODE_NUM,
  string1,
  STATUS_DESCR,
  PROJECT_NAME,
  STATUS,
  Classification_Code,
  INTEGER1,
  STRING2,
  STRING3,
  STRING4,
  STRING5,
  ReleaseAfter,
  CLASSIFICATION,
  AUTHOR,
  PROJECT_ID,
  CAGE_CODE,
  CUST_DOC_NO,
  CUST_DOC_REV,
  NO_OF_ECN,
  LIFE_CYCLE,
  DATE_APPROVAL,
  QNL_DOCREV,
  qnl_location
);
CREATE TABLE R05_ItemCatalogue (
  ITEM_KEY,
  REVISION,
  EO_ID,
  KEYWORD,
  KEYWORD_DESCR,
  Item_Name,
  DATE_APPROVAL_CREATE,
  PROJECT_NAME,
  CLASSIFICATION,
  STATUS,
  STATUS_DESCR,
  AUTHOR,
  PROJECT_ID,
  COST,
  Search_Key1,
  Search_Key2,
  CAGE_CODE,
  NATIONAL_ST_NO,
  DROWING_REF,
  EFF_INDICATOR,
  LIFE_CYCLE,
  DATE_APPROVAL,
  ENG_ITEM_REF,
  UNIT_OF_MEASURE,
  ITEM_GROUP,
  ITEM_TYPE_DESCR
);
CREATE TABLE R06_StoreDocTree (
  SEQ
);
CREATE TABLE R07_ItemHistory (
  ITEM_KEY,
  ITEM_REVISION,
  ZZ_SYSTIME,
  ITEM_NAME,
  ITEM_AUTHOR,
  ITEM_STATUS,
  ITEM_Status_Descr,
  SEARCH_KEY2,
  DATE_EFF_FROM,
  DATE_EFF_THRU,
  CATREV,
  DOC_TYPE_DESCR,
  DOC_TYPE_CODE,
  CHECK_TYPE,
  Check_Desc,
  CHECKED_DATE,
  EO_ID,
  EO_DESCRIPTION,
  EO_AUTHOR,
  EO_CREATE_DATE,
  EO_STATUS,
  EO_Status_Descr,
  EO_RESPONSIBLE,
  EO_IMPACT_ANALYSIS,
  EO_REMARKS,
  EO_REASON_FOR_CHANGE
);
CREATE TABLE R08_DocTree (
  ID DEFAULT '0',
  id2,
  id21,
  id22,
  IS_SEARCH DEFAULT 0,
  LEVEL,
  DOC_KEY,
  REVISION,
  DOC_NAME,
  DATE_APPROVAL_CREATE,
  DOC_TYPE_DESCR,
  DOC_TYPE_CODE,
  QNL_DOCREV,
  string1,
  CLASSIFICATION,
  STATUS,
  STATUS_DESCR,
  AUTHOR,
  ROW_KEY,
  ORDER_KEY
);
CREATE TABLE R09_EoDetailed_Data (
  EO_ID,
  DI_TYPE,
  DI_KEY,
  REVISION,
  DI_DESCRIPTION,
  STATUS,
  STATUS_DESCR,
  CREATE_DATE,
  CHECK_TYPE,
  Check_Desc,
  PREV_REVISION,
  CHECKED_DATE,
  QNL_DOCREV,
  ENG_ITEM_REF,
  SEARCH_KEY2
);
CREATE TABLE R09_EoDetailed_Details (
  EO_ID,
  EO_DESCRIPTION,
  EO_TYPE,
  EO_TYPE_DESCR,
  AUTHOR,
  CREATE_DATE,
  STATUS,
  STATUS_DESCR,
  ROUTE_ID,
  REASON_FOR_CHANGE,
  REMARKS,
  PROJECT_ID,
  RESPONSIBLE,
  IMPACT_ANALYSIS,
  RESPONSIBLE_FULL_NAME,
  STEP_ID,
  STEP_USER
);
CREATE TABLE R10_EOCatalogue (
  EO_ID,
  KEYWORD,
  KEYWORD_DESCR,
  DESCRIPTION,
  ROUTE_ID,
  STATUS_DESCR,
  REASON_FOR_CHANGE,
  IMPACT_ANALYSIS,
  REMARKS,
  RESPONSIBLE,
  AUTHOR,
  PROJECT_ID,
  CREATE_DATE,
  EO_TYPE_DESCR,
  PROJECT_NAME,
  REJECT_BY,
  REJECT_TO,
  qnl_refecoid,
  qnl_mod_eff1,
  qnl_mod_eff2,
  qnl_mod_eff3,
  qnl_cha_aim,
  qnl_eff_obj,
  qnl_cond,
  qnl_ate_aff,
  EFFECT_DATE
);
CREATE TABLE R11_Item_SBOM (
  Item_Key,
  Revision,
  TotalQuantity,
  Find_No,
  Description,
  UOM,
  Status,
  Search_Key_1,
  Search_Key_2,
  MAKE_BUY,
  Weight,
  COST,
  Currency,
  SIGNAL_CODE,
  DATE_EFF_FROM,
  DATE_EFF_THRU,
  ENG_ITEM_REF,
  ITEM_GROUP,
  STRING5,
  CLASSIFICATION,
  EO_ID,
  ITEM_TRANS_TO_VESK,
  KEYWORD,
  KEYWORD_DESCR,
  Counter
);
CREATE TABLE R11_Item_SBOM_Base (
  Item_Key,
  Revision,
  Find_No,
  TotalQuantity,
  Find_No_All
);
CREATE TABLE R13_Item_ASB (
  SEQ,
  Level,
  Find_No,
  Item_ID,
  Version,
  Description,
  Quantity,
  Alternate_Item,
  serial_no,
  DEV
);
CREATE TABLE R14_Item_FN (
  seq,
  Level,
  Find_No,
  Item_ID,
  Version,
  Quantity,
  Description,
  UOM,
  MAKE_BUY,
  Status,
  SEARCH_KEY2,
  ENG_ITEM_REF,
  Reference_Designation
);
CREATE TABLE R15_ItemWU_T (
  ITEM_KEY,
  REVISION,
  CHILD_FIND_NO,
  QUANTITY,
  STATUS,
  ITEM_NAME,
  UOM,
  MAKE_BUY,
  SEARCH_KEY2,
  ENG_ITEM_REF,
  VJ_BALLOON_NO,
  VJ_ASSEMBLY,
  ITEM_TRANS_TO_VESK,
  Reference_Designation
);
-- Twins of the same columns.
CREATE TABLE Compare_BOM_Equal AS SELECT * FROM Compare_BOM_Delta WHERE 0;
CREATE TABLE ITM_VND_MNF_tmp AS SELECT * FROM ITM_VND_MNF WHERE 0;
-- Stored queries: views; a builder rewrites one (DROP VIEW, CREATE VIEW) before a run.
CREATE VIEW R01_PartList_Q AS SELECT * FROM R01_ItemPartList;
CREATE VIEW R01_PartListTemp_Q AS SELECT * FROM R01_ItemPartList;
-- Per parent item the revision with the newest time stamp (then the highest revision).
CREATE VIEW R01_PartListParentLatestRev_Q AS SELECT DISTINCT p.PARENT_ITEM, p.PARENT_REVISION
  FROM R01_ItemPartList p WHERE NOT EXISTS (SELECT 1 FROM R01_ItemPartList q WHERE q.PARENT_ITEM = p.PARENT_ITEM
  AND (COALESCE(q.PARENT_SYSTIME, '') > COALESCE(p.PARENT_SYSTIME, '')
       OR (COALESCE(q.PARENT_SYSTIME, '') = COALESCE(p.PARENT_SYSTIME, '') AND q.PARENT_REVISION > p.PARENT_REVISION)));
CREATE VIEW R01_PartListRefDesSort_Q AS SELECT * FROM R01_ItemPartList;
CREATE VIEW R01_PartListRefDesSortTemp_Q AS SELECT * FROM R01_ItemPartList;
CREATE VIEW R031_ItemBomRD AS SELECT * FROM R11_Item_SBOM;
CREATE VIEW R04_DocCatalogue_Q AS SELECT * FROM R04_DocCatalogue;
CREATE VIEW R08_DocTree_Q AS SELECT * FROM R08_DocTree;
CREATE VIEW R10_EOCatalogue_Q AS SELECT * FROM R10_EOCatalogue;
CREATE VIEW R05_ItemCatalogue_Q AS SELECT * FROM R05_ItemCatalogue;
CREATE VIEW R06_MRI_Q AS SELECT * FROM MRI;
CREATE VIEW R11_Item_SBOM_Q AS SELECT * FROM R11_Item_SBOM;
CREATE VIEW R11_Item_CBOM_Logistic_Q AS SELECT * FROM Compare_BOM_Delta;
CREATE VIEW R15_ItemWU AS SELECT * FROM R15_ItemWU_T;
CREATE VIEW Compare_BOM AS SELECT * FROM Compare_BOM_Delta;
-- The indented BOM's make/buy column.
ALTER TABLE Item_Tree ADD COLUMN "M/B";
-- The EO detailed header's customer columns (variants 1 and 2).
ALTER TABLE R09_EoDetailed_Details ADD COLUMN AUTHOR_FULL_NAME;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_STOCK;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_ENG_EO_GROUP;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_PROJECT;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_CHNG_CLASS;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_CHNG_AIM;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_CHNG_TYPE;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_EMC;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_TEST_AFFCT;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_EST_COST;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_SELMAR_EO_NO;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_DATE;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_STOCK_EFF;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN BRV_TECHNIC_RATING;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN REASON;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN qnl_refecoid;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN qnl_mod_eff1;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN qnl_mod_eff2;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN qnl_mod_eff3;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN qnl_cha_aim;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN qnl_ate_aff;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN qnl_eff_obj;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN qnl_cond;
ALTER TABLE R09_EoDetailed_Details ADD COLUMN EFFECT_DATE;
-- The folder history's columns.
ALTER TABLE R02_FolderHist ADD COLUMN ZZ_SYSTIME;
ALTER TABLE R02_FolderHist ADD COLUMN DATE_APPROVAL;
ALTER TABLE R02_FolderHist ADD COLUMN FOLDER_NAME;
ALTER TABLE R02_FolderHist ADD COLUMN DI_AUTHOR;
ALTER TABLE R02_FolderHist ADD COLUMN DI_STATUS_DESCR;
ALTER TABLE R02_FolderHist ADD COLUMN DI_EO_ID;
ALTER TABLE R02_FolderHist ADD COLUMN DI_CHECK_DATE;
ALTER TABLE R02_FolderHist ADD COLUMN QNL_DOCREV;
ALTER TABLE R02_FolderHist ADD COLUMN ENG_ITEM_REF;
ALTER TABLE R02_FolderHist ADD COLUMN PROJECT_NAME;
ALTER TABLE R02_FolderHist ADD COLUMN FOLDER_AUTHOR;
ALTER TABLE R02_FolderHist ADD COLUMN RELEASE;
