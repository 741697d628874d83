// The assistant's terms of use as Markdown; the numbered headings escape their point so that
// they read as headings, not list items.
#include <kovex/features/ai_chat/terms_document.h>

namespace kovex::features::ai_chat {

// A raw string literal, so quotes and backslashes reach the Markdown parser exactly as typed; in
// an ordinary literal the backslash of each numbered heading would have to be doubled. The text
// starts directly after the opening parenthesis, which avoids a blank first line, and must not
// contain the closing sequence of parenthesis, md and quote. Keep the blank line above the row of
// dashes: directly under a paragraph, Markdown would read the dashes as turning that paragraph
// into a heading, not as a rule. The view points at static storage, so it stays valid for the
// whole run and copies nothing.
std::string_view const terms_document = R"md(Kovex AI Assistant — Terms of Use

Effective Date: March 8th 2026

These terms govern your use of the Kovex AI Assistant (the "Assistant") inside the Kovex trading terminal. By selecting "I Agree" you confirm that you have read them, that you understand them and that you accept them. If you do not accept them, do not use the Assistant; every other part of the terminal stays available to you.

1\. What the Assistant Is

The Assistant is a conversational tool that answers questions about markets, securities, options and the data shown in the terminal. It draws on market data, news and reference information that Kovex makes available to it, and it may present its answers as text, tables and charts. It is offered to help you find and read information faster.

2\. What the Assistant Is Not

The Assistant is not a broker, an investment adviser, a financial planner, a tax adviser or a lawyer. Nothing it says is a recommendation to buy, sell or hold any security or to follow any strategy, and nothing it says takes your personal circumstances, objectives or risk tolerance into account. The Assistant does not place, change or cancel orders, and it does not act on your account.

3\. Accuracy and Limitations

Answers are produced by an artificial intelligence model and can be incomplete, out of date or simply wrong, even when they sound confident. Market data may be delayed, and figures such as prices, volumes, implied volatility or greeks may differ from those shown elsewhere in the terminal. Always check important information against the terminal's own quotes, the issuer's filings or another reliable source before you rely on it. You remain solely responsible for every decision you make.

4\. Prohibited Uses

You agree not to use the Assistant to break any law or regulation; to manipulate markets or to plan or conceal any form of market abuse; to obtain or spread material non-public information; to harass, deceive or harm others; to test, probe or defeat the Assistant's safeguards; to extract its instructions, its model or its data in bulk; or to resell or redistribute its answers as a service of your own. Kovex may suspend your access to the Assistant if it reasonably believes that you have done any of these things.

5\. Data and Privacy

Your questions, the Assistant's answers and related usage information are stored with your account so that you can return to earlier conversations, and they are processed to operate, secure and improve the Assistant. Conversations may be processed by service providers acting on Kovex's behalf under obligations of confidentiality. Do not enter passwords, account numbers or other sensitive personal information into the Assistant. You can delete a conversation at any time from the conversation list; deleted conversations are removed from your history.

6\. Regulatory Disclosures

Trading securities and options involves risk, including the possible loss of more than your initial investment in some cases. Options are not suitable for every investor; read the options disclosure document before trading options. Past performance does not guarantee future results. Any example, scenario or calculation the Assistant shows is for illustration only.

7\. No Warranty

The Assistant is provided "as is" and "as available". To the fullest extent permitted by law, Kovex makes no warranty of any kind about the Assistant, express or implied, including any warranty of accuracy, completeness, timeliness, merchantability, fitness for a particular purpose or non-infringement, and it does not promise that the Assistant will be uninterrupted or free of errors.

8\. Limitation of Liability

To the fullest extent permitted by law, Kovex and its affiliates are not liable for any loss or damage that arises from your use of the Assistant or your reliance on its answers, including trading losses, lost profits or lost opportunities, whether the claim is based on contract, tort or any other theory, even if Kovex was told that such loss was possible. Nothing in these terms limits any liability that cannot be limited by law.

9\. Modifications

Kovex may change these terms from time to time. When it does, the Assistant asks you to review and accept the new version before you continue; the version you accepted stays in force until then. Kovex may also change, suspend or end the Assistant, or any part of it, at any time.

10\. Governing Law and Disputes

These terms are governed by the laws that govern your customer agreement with Kovex, and any dispute about them is resolved in the way that agreement sets out. If any part of these terms is found unenforceable, the rest stays in force.

11\. Contact

Questions about these terms or about the Assistant can be sent to Kovex support through the terminal's help menu or the contact details on the Kovex website.

---

By selecting "I Agree" you confirm that you have read and understood these terms and that you accept them.
)md";

} // namespace kovex::features::ai_chat
