/*
 * Converts between byte strings and QString, falling back to Shift-JIS for bytes that fail to
 * decode as UTF-8.
 */
#include "ui/report_text.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vestrel {

namespace {

constexpr char kShiftJis[] = "Shift_JIS";

QByteArrayView View(std::string_view bytes) {
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString DecodeReportText(std::string_view bytes) {
  // Stateless makes a sequence cut off at the end an error at once; otherwise it would be held for
  // a next call and hasError() would miss it.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(View(bytes));
  return utf8.hasError() ? DecodeShiftJis(bytes) : text;
}

std::string EncodeShiftJis(const QString& text) {
  QStringEncoder encoder(kShiftJis);
  const QByteArray bytes = encoder.encode(text);
  return bytes.toStdString();
}

QString DecodeShiftJis(std::string_view bytes) {
  QStringDecoder decoder(kShiftJis);
  return decoder.decode(View(bytes));
}

}  // namespace vestrel
