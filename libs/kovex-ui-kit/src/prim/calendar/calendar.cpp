// The calendar.
