// Rich text run helpers.
