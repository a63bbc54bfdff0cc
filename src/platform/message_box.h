// The modal message box seam: a text, a caption and one OK button.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  /// Shows the message and returns when the user has dismissed it.
  virtual void Show(std::string_view text, std::string_view caption) = 0;
};

/// Records every message instead of showing it.
class RecordingMessageBox : public MessageBox {
 public:
  struct Message {
    std::string text;
    std::string caption;
  };
  void Show(std::string_view text, std::string_view caption) override {
    messages_.push_back({std::string(text), std::string(caption)});
  }
  const std::vector<Message>& messages() const { return messages_; }
  void clear() { messages_.clear(); }

 private:
  std::vector<Message> messages_;
};

}  // namespace vestrel
