#pragma once
// curl's results in the codes of the internet layer.

// The command that a login failure answered.
enum class FtpCommand { None, User, Pass, Other };

// curlResult: curl's result code; lastReply: the server's last reply code, 0 when there was none.
int InternetCodeForCurl(int curlResult, FtpCommand lastCommand, long lastReply);
