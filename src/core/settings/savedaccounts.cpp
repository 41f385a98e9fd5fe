/*
 * Keeps one text in the Secret Service when one is running and in the settings file otherwise.
 * load() reads the settings file first: the marker there sends it on to an asynchronous keychain
 * read, while any other text is used at once and then moved into the keychain. store() updates the
 * text in memory immediately and writes it in the background. mStores tells late job results
 * whether a newer store has overtaken them, and mJobs counts the running jobs behind isBusy().
 */
#include "settings/savedaccounts.h"

#include <qt5keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSettings>
#include <QtDebug>

#include "settings/ownersettings.h"

namespace {

const QString kGroup = QStringLiteral("loginUserInfos");
const QString kKey = QStringLiteral("loginUserInfos");

// The keychain entry: the application's name as the service, the group's key as the key.
QString keychainService() { return QCoreApplication::applicationName(); }

}  // namespace

SavedAccounts::SavedAccounts(QObject* parent) : QObject(parent) {}

SavedAccounts::~SavedAccounts() = default;

QString SavedAccounts::marker() { return QStringLiteral("secret-service"); }

bool SavedAccounts::secretServiceRunning() {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

QString SavedAccounts::readFile(bool* present) {
  QSettings settings;
  settings.beginGroup(kGroup);
  *present = settings.contains(kKey);
  return settings.value(kKey).toString();
}

bool SavedAccounts::writeFile(const QString& text) {
  return OwnerOnlySettings().setValue(kGroup, kKey, text);
}

void SavedAccounts::setText(const QString& text) {
  if (text == mText) return;
  mText = text;
  emit textChanged();
}

void SavedAccounts::finishLoad() {
  mLoaded = true;
  emit loaded();
}

// Only the steps from 0 to 1 and back to 0 emit the signal: two overlapping jobs take mJobs
// through 1, 2, 1, 0 and give two busyChanged, not four.
void SavedAccounts::jobStarted() {
  if (mJobs++ == 0) emit busyChanged();
}

void SavedAccounts::jobEnded() {
  if (--mJobs == 0) emit busyChanged();
}

void SavedAccounts::load() {
  bool present = false;
  const QString stored = readFile(&present);
  const bool inKeychain = present && stored == marker();
  if (!secretServiceRunning()) {
    qWarning() << "SavedAccounts: no Secret Service is running; the saved accounts stay in the "
                  "owner-only settings file";
    if (inKeychain)
      qWarning() << "SavedAccounts: the saved accounts are kept by a Secret Service that is not "
                    "running";
    // The marker is not an account list, so it must not reach the text; the list shows as empty
    // instead.
    setText(present && !inKeychain ? stored : QStringLiteral("[]"));
    finishLoad();
    return;
  }
  if (inKeychain) {
    auto* job = new QKeychain::ReadPasswordJob(keychainService());
    job->setAutoDelete(true);
    job->setKey(kKey);
    // Remembers the count at the start of the read. If store() runs before the answer, mStores has
    // moved on and the old keychain text is dropped.
    const int stores = mStores;
    connect(job, &QKeychain::Job::finished, this, [this, stores](QKeychain::Job* done) {
      // A store made meanwhile is newer than what was read.
      if (stores == mStores) onReadFinished(done);
      // Runs even when the read was dropped or failed, so whoever waits for loaded is not left
      // waiting.
      if (!mLoaded) finishLoad();
      jobEnded();
    });
    jobStarted();
    job->start();
    return;
  }
  setText(present ? stored : QStringLiteral("[]"));
  finishLoad();
  // Saved the old way, in the clear: moved into the Secret Service once.
  if (present) startWrite(stored, true);
}

void SavedAccounts::onReadFinished(QKeychain::Job* job) {
  if (job->error() == QKeychain::NoError) {
    setText(static_cast<QKeychain::ReadPasswordJob*>(job)->textData());
    return;
  }
  if (job->error() != QKeychain::EntryNotFound)
    qWarning() << "SavedAccounts: the Secret Service could not be read:" << job->errorString();
  setText(QStringLiteral("[]"));
}

bool SavedAccounts::store(const QString& text) {
  // Must come before startWrite(), which captures the count as the number of this very store.
  ++mStores;
  setText(text);
  if (!secretServiceRunning()) {
    qWarning() << "SavedAccounts: no Secret Service is running; the saved accounts stay in the "
                  "owner-only settings file";
    return writeFile(text);
  }
  startWrite(text, false);
  // True here means only that the write has begun; its outcome arrives in the job's handler.
  return true;
}

void SavedAccounts::startWrite(const QString& text, bool moving) {
  auto* job = new QKeychain::WritePasswordJob(keychainService());
  job->setAutoDelete(true);
  job->setKey(kKey);
  job->setTextData(text);
  const int stores = mStores;
  // With stores 1 and 2 both under way, a failure of the first finds mStores at 2 and leaves the
  // file alone, so the older list cannot replace the newer one.
  connect(job, &QKeychain::Job::finished, this, [this, text, moving, stores](QKeychain::Job* done) {
    if (done->error() == QKeychain::NoError) {
      // The clear text, if any, leaves the settings file: only the marker stays.
      if (!writeFile(marker()))
        qWarning() << "SavedAccounts: the settings file could not take the marker";
    } else {
      qWarning() << "SavedAccounts: the Secret Service did not take the saved accounts:"
                 << done->errorString() << "; they stay in the owner-only settings file";
      // A failed move leaves the file as it is; a failed store writes the newest list there.
      if (!moving && stores == mStores && !writeFile(text))
        qWarning() << "SavedAccounts: the saved accounts could not be stored";
    }
    jobEnded();
  });
  jobStarted();
  job->start();
}
