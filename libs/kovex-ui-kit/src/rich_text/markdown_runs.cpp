// Markdown text runs.
