/*
 * Declares the text functions that callers use in place of literals; every one returns a new
 * QString. Only the six functions taking a number or date string, plus updateDateText, build their
 * text from arguments.
 */
#pragma once
// Texts of the environment settings dialog and the catalogue update dialog. Each text is
// written once, here (namespace msg, as every catalogue).

#include <QString>

namespace msg {

// --- update dialog ---
QString updateDialogTitle();
QString automaticUpdateTab();
QString manualUpdateTab();
QString queryConnect();
QString cannotConnectHere();
QString fetchingUpdateInfo();
QString updateFileFetchFailed();
// These parameters are already formatted strings. The functions only place them in the sentence
// and do no number or date conversion.
QString currentPatternNumber(const QString& number);
QString lastUpdateDate(const QString& date);
QString latestPatternNumber(const QString& number);
QString latestFileDate(const QString& date);
QString askUpdate();
QString noNewUpdateInfo();
QString connectingToInternet();
QString transferStarted();
QString receiving();
QString transferFinished();
QString mergingPapers();
QString updateFinished();
QString updateFailedHalfway();
QString connectCaption();
QString reconnectCaption();
QString updateCaption();
QString closeCaption();
// Carries a keyboard accelerator marker, as do several captions below.
QString proxySettingsCaption();
QString askAbortTransfer();
QString updateSucceeded();
QString notUpdated();
// "2004年3月5日"
QString updateDateText(int year, int month, int day);
QString browseCaption();
QString updateFileFilter();
QString manualFileNumber(const QString& number);
QString manualFileDate(const QString& date);
QString askApplyUpdate();

// --- environment dialog ---
QString environmentTitle();
// Returns the same text as environmentTitle.
QString environmentTab();
QString internetTab();
QString cacheTab();
QString hintGroup();
QString showHints();
QString hideHints();
QString printMethodGroup();
QString fastPrint();
QString standardPrint();
QString finePrint();
QString fastPrintNote();
QString standardPrintNote();
QString finePrintNote();
QString imageLimitGroup();
QString displayImageSize();
QString printImageSize();
QString noLimit();
QString limitTo();
QString pixels();
QString programPathGroup();
QString searchAutomatically();
QString specifyFolder();
QString proxyDirect();
QString proxyUse();
QString proxyAddress();
QString proxyPort();
QString proxyUseAccount();
QString proxyAccount();
QString proxyPassword();
// Returns the same text as cacheTab.
QString cacheGroup();
QString cacheOn();
QString cacheOff();
QString cacheUnlimited();
QString cacheLimited();
QString megabytes();
QString cacheClearGroup();
// Returns the edit step's word from drawing/Messages.h, so it changes whenever that word does.
QString clearCaption();
QString cacheCleared();

}  // namespace msg
