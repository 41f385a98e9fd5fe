#ifndef SAVEDACCOUNTS_H
#define SAVEDACCOUNTS_H

#include <QObject>
#include <QString>

namespace QKeychain {
class Job;
}

// The saved accounts of the login window (the JSON text of group and key "loginUserInfos"),
// which hold password digests that log in like passwords. With a Secret Service running on the
// session bus the text is kept there through QtKeychain and the settings file holds only a
// marker; a text the settings file still holds in the clear is read once and moved. Without a
// Secret Service the text stays in the owner-only settings file, with a warning line. The
// keychain answers asynchronously: `loaded` comes once the text is known, at once when it
// comes from the settings file. The text is never logged. GUI thread only.
class SavedAccounts : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
  Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loaded)
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)

 public:
  explicit SavedAccounts(QObject* parent = nullptr);
  ~SavedAccounts() override;

  // The JSON text of the saved-account list; "[]" until loaded or when none is saved.
  QString text() const { return mText; }
  bool isLoaded() const { return mLoaded; }
  // True while keychain work (a read, a write or a move) is still going on.
  bool isBusy() const { return mJobs > 0; }

  // Starts reading the saved accounts; emits `loaded` when done.
  Q_INVOKABLE void load();
  // Stores text as the saved-account list. Returns false iff it could be stored nowhere; a
  // keychain write that fails later falls back to the owner-only settings file.
  Q_INVOKABLE bool store(const QString& text);

  // True iff a Secret Service is running on the session bus (none is started for the asking).
  static bool secretServiceRunning();
  // The marker the settings file holds while the Secret Service keeps the text.
  static QString marker();

 signals:
  void textChanged();
  void loaded();
  void busyChanged();

 private:
  void setText(const QString& text);
  void finishLoad();
  void startWrite(const QString& text, bool moving);
  void onReadFinished(QKeychain::Job* job);
  void jobStarted();
  void jobEnded();
  static bool writeFile(const QString& text);
  static QString readFile(bool* present);

  QString mText = QStringLiteral("[]");
  bool mLoaded = false;
  int mJobs = 0;
  // Counts the stores: a write that a newer store replaced does not fall back to the file.
  int mStores = 0;
};

#endif  // SAVEDACCOUNTS_H
