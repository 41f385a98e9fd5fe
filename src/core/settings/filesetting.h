#ifndef FILESETTING_H
#define FILESETTING_H

#include <QObject>
#include <QString>

class QNetworkReply;

// Lets QML read and write one file below the program folder, and store a picture downloaded
// over http or https into such a file. `source` is the file's path relative to the program
// folder; an absolute path, one that climbs out with "..", one that a symbolic link leads out
// of the folder, and the gateway credentials file are refused. Failures are the signal `error`.
// GUI thread only.
class FileSetting : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)

 public:
  enum FILETYPE { TYPE_TEXT = 0, TYPE_BINARY = 1 };
  Q_ENUM(FILETYPE)

  explicit FileSetting(QObject* parent = nullptr);

  QString source() const;
  QString url() const;

  Q_INVOKABLE QString getPath();
  Q_INVOKABLE QString read(FILETYPE type = TYPE_TEXT);
  Q_INVOKABLE bool write(const QString& data, FILETYPE type = TYPE_TEXT);
  Q_INVOKABLE void request();

  // True iff source names a place below the program folder: relative, without "..".
  static bool isConfinedPath(const QString& source);
  // True iff source holds a control character (C0, DEL or C1), NUL among them.
  static bool hasControlCharacter(const QString& source);

 signals:
  void sourceChanged(QString source);
  void urlChanged(QString url);
  void error(QString msg);
  void response();

 public slots:
  void setSource(const QString& source);
  void setUrl(const QString& url);
  void replyFinished(QNetworkReply* reply);

 private:
  QString targetPath() const;
  // Emits the matching error and returns false when source is empty, not confined to the
  // program folder once resolved, or the credentials file.
  bool checkSource();
  bool makeParentFolder() const;

  QString mSource;
  QString mUrl;
};

#endif  // FILESETTING_H
