#pragma once
// curl's results in the codes of the internet layer.
#include <string_view>

// The command that a failure answered: the login's, a file's upload, a listing, or any other.
enum class FtpCommand { None, User, Pass, Store, List, Other };

// curlResult: curl's result code; lastReply: the server's last reply code, 0 when there was none,
// and replyText that reply's line. What the server said decides where it names the cause (a
// plain login refused for want of TLS, no permission to write, a full disk); curl's result
// decides the rest.
int InternetCodeForCurl(int curlResult, FtpCommand lastCommand, long lastReply,
                        std::string_view replyText = {});
