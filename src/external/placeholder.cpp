// replaced by the HTTP client and verification sources
