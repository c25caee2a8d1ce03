function GetPid: Integer; cdecl; external 'c' name 'getpid';

begin
  Print('x');
end.
