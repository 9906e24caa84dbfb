-- data/reports/global.sql - the global report database "PR_ZuvReport_DB.MDB":
-- the site's defaults, the combo lists of the setup panels and the system
-- messages (rows in messages.sql and combo_lists.sql). Made by
-- "rwcall -c 'makedb <folder>'" at build time; an installation ships the file.
PRAGMA journal_mode = DELETE;
CREATE TABLE T01_DefaultValues_DV (
  DV_PrimaryKey INTEGER NOT NULL PRIMARY KEY,
  DV_SetupLanguage SMALLINT DEFAULT 0,
  DV_EffectivitySecondLanguage TEXT,
  DV_RightToLeft BOOLEAN DEFAULT 0,
  DV_LoadLebels BOOLEAN DEFAULT 0,
  DV_ReportSize SMALLINT DEFAULT 0,
  DV_Customize SMALLINT DEFAULT 0,
  DV_Brivok_PCB SMALLINT DEFAULT 0,
  DV_CommonMsg TEXT,
  DV_CommonMsgSecondLanguage TEXT,
  DV_CompanyName TEXT,
  DV_PartListDocument INTEGER,
  DSN_Informix_Name TEXT,
  DSN_Informix_HOSTNAME TEXT,
  DSN_Informix_SERVICE TEXT,
  DSN_Informix_PROTOCOL TEXT,
  DSN_Informix_EnableInsertCursors TEXT,
  DSN_Informix_GetDBListFromInformix TEXT,
  DSN_Informix_YieldProc TEXT,
  DSN_Oracle_Name TEXT,
  DSN_SQLServer_Name TEXT
);
INSERT INTO T01_DefaultValues_DV VALUES (1, 0, 'Effectivity Date', 0, 0, 0, 0, 0,
  'System message', 'System message', 'Company', -999,
  'PostgreSQL', '0', 'vpdm', 'tcp', '1', '0', '0', 'PostgreSQL', 'PostgreSQL');
CREATE TABLE T02_ComboLists_CL (
  CL_MainID INTEGER NOT NULL,
  CL_SubID INTEGER NOT NULL,
  CL_ItemID INTEGER,
  CL_Description TEXT,
  CL_DescriptionSecondLanguage TEXT,
  CL_Field TEXT,
  CL_FieldDetailYN BOOLEAN DEFAULT 0,
  CL_CrystalTitle TEXT,
  CL_CrystalTitleSecondLanguage TEXT,
  CL_Hide INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (CL_MainID, CL_SubID)
);
CREATE TABLE T03_SystemMessage_SE (
  SM_IdMessage INTEGER NOT NULL,
  SM_IdsubMessage INTEGER NOT NULL,
  SM_DescMessage TEXT,
  SM_DescMessageSecondLanguage TEXT,
  PRIMARY KEY (SM_IdMessage, SM_IdsubMessage)
);
