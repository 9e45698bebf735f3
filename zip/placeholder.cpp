// The ZIP component.
