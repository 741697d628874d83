// Styled rows, placeholders and headers.
